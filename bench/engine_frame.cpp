// A whole 1280x720 software frame of a table-like tree through the node renderer: a full-screen
// background, four nine-slice panels, 150 cards with alpha (a third turned or shrunk, a fifth
// tinted), 30 labels with their glyphs cached, a clipping list. Target: at most 20 ms a frame.
// Every frame is drawn whole (the renderer is told the canvas changed). Counters: heap allocations
// per frame (an unchanged tree should make none).

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/image/Canvas.h"
#include "engine/image/Font.h"
#include "engine/image/ImageLog.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ResourceContext.h"
#include "engine/ui/Sprite.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/TablePictures.h"

namespace {

using namespace engine;
using testsupport::g_allocs;

std::vector<uint8_t> png(int w, int h, Color4B (*px)(int, int, int, int))
{
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setStraightPixel(x, y, px(x, y, w, h));
    return img.encodePng();
}

Color4B panelPixel(int x, int y, int w, int h)
{
    const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
    return edge < 8 ? Color4B(200, 170, 90, 255) : Color4B(40, 30, 20, 200);
}

struct Table {
    Table()
    {
        setCoreLogSink([](const std::string&) {});
        setImageLogSink([](const std::string&) {});
        Engine::create(std::make_unique<ManualClock>());
        files["bg.png"] = testsupport::tableBackground().encodePng();
        files["card.png"] = testsupport::tableCard().encodePng();
        files["panel.png"] = png(60, 60, panelPixel);
        auto provider = [this](const std::string& p) {
            auto it = files.find(p);
            return it == files.end() ? std::vector<uint8_t>{} : it->second;
        };
        textures = std::make_unique<TextureCache>(provider);
        frames = std::make_unique<SpriteFrameCache>(*textures, provider);
        fonts = std::make_unique<FontManager>(provider);
        ResourceContext::install(textures.get(), frames.get(), fonts.get());
        canvas = std::make_unique<Canvas>(1280, 720);
        renderer = std::make_unique<Renderer>(*canvas, *textures, *frames, *fonts);

        scene = Scene::create();
        auto bg = Sprite::create("bg.png");
        bg->setPosition(640, 360);
        scene->addChild(bg.get(), -10);
        for (int i = 0; i < 4; ++i) {
            auto p = ui::ImageView::create("panel.png");
            p->setScale9Enabled(true);
            p->setCapInsets({10, 10, 10, 10});
            p->setContentSize({380, 260});
            p->setPosition(float(200 + (i % 2) * 880), float(180 + (i / 2) * 360));
            scene->addChild(p.get());
        }
        for (int i = 0; i < 150; ++i) {
            auto c = Sprite::create("card.png");
            c->setPosition(float(60 + (i % 25) * 48), float(120 + (i / 25) * 90));
            if (i % 3 == 1) c->setRotation(float(i % 40) - 20);
            if (i % 3 == 2) c->setScale(0.7f);
            if (i % 5 == 0) c->setColor({180, 180, 255});
            scene->addChild(c.get());
        }
        auto list = ui::Layout::create();
        list->setClippingEnabled(true);
        list->setContentSize({300, 200});
        list->setPosition(490, 20);
        scene->addChild(list.get());
        for (int i = 0; i < 30; ++i) {
            auto l = Label::createWithTTF(i % 2 ? "玩家" + std::to_string(i) + " 得分 1200" : "Player " + std::to_string(i),
                                          "", 22);
            l->setTextColor({255, 240, 200, 255});
            l->setPosition(float(40 + (i % 6) * 200), float(40 + (i / 6) * 140));
            if (i < 6) list->addChild(l.get());
            else scene->addChild(l.get());
        }
        engine = Engine::instance();
        engine->runWithScene(scene);
        renderer->drawTree(*scene);  // glyphs and label bitmaps are built once here
    }
    ~Table()
    {
        renderer.reset();
        scene.reset();
        Engine::destroy();
        ResourceContext::uninstall();
    }

    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    std::unique_ptr<FontManager> fonts;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Renderer> renderer;
    RefPtr<Scene> scene;
    Engine* engine = nullptr;
};

// Draws the table once an iteration and counts the heap allocations of the frames.
void drawFrames(benchmark::State& state, Table& t)
{
    long allocs = 0;
    for (auto _ : state) {
        const long before = g_allocs.load(std::memory_order_relaxed);
        t.renderer->invalidate();  // the whole frame, not only what changed
        t.renderer->drawTree(*t.scene);
        allocs += g_allocs.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(t.canvas->image().data());
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocs) / double(state.iterations()));
}

void BM_FullFrame(benchmark::State& state)
{
    Table t;
    drawFrames(state, t);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The same frame with the turned clipping path: the list is turned, so its children are masked.
void BM_FullFrameTurnedClip(benchmark::State& state)
{
    Table t;
    for (const auto& c : t.scene->getChildren()) {
        if (c->clipsChildren()) c->setRotation(12);
    }
    drawFrames(state, t);
}
BENCHMARK(BM_FullFrameTurnedClip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
