// Widgets: a deep copy of a 400-widget panel (target: at most 2 ms) and a full 1280x720 frame of
// pictures and titled buttons with their glyphs and bitmaps cached (target: at most 20 ms, and no
// heap allocation once the labels are rendered; the count is reported per frame).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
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
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ResourceContext.h"
#include "engine/ui/Text.h"

namespace {

std::atomic<size_t> gAllocations{0};

}  // namespace

// Counting replacements of the global allocator. GCC pairs malloc with free across the replaced
// operators and warns about the mismatch it assumes; the pairing here is deliberate.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n)
{
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace engine;
using namespace engine::ui;

struct World {
    World()
    {
        setCoreLogSink([](const std::string&) {});
        setImageLogSink([](const std::string&) {});
        Image img(64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) img.setPixel(x, y, Color4B(uint8_t(x * 4), uint8_t(y * 8), 128, 255));
        files["btn.png"] = img.encodePng();
        auto provider = [this](const std::string& p) {
            auto it = files.find(p);
            return it == files.end() ? std::vector<uint8_t>{} : it->second;
        };
        textures = std::make_unique<TextureCache>(provider);
        frames = std::make_unique<SpriteFrameCache>(*textures, provider);
        fonts = std::make_unique<FontManager>(provider);
        ResourceContext::install(textures.get(), frames.get(), fonts.get());
        engine = Engine::create();
    }
    ~World()
    {
        ResourceContext::uninstall();
        Engine::destroy();
    }

    // 400 widgets: 200 titled buttons, 100 texts, 100 pictures, in rows over the screen.
    RefPtr<Layout> panel()
    {
        auto p = Layout::create();
        p->setContentSize({1280, 720});
        p->setBackGroundColorType(Layout::BackGroundColorType::Solid);
        p->setBackGroundColor({20, 40, 60});
        for (int i = 0; i < 400; ++i) {
            const std::string n = std::to_string(i);
            RefPtr<Widget> w;
            if (i % 4 < 2) {
                auto b = Button::create("btn.png");
                b->setTitleText(std::string("Button ").append(n));
                b->setTitleFontSize(14);
                w = b;
            } else if (i % 4 == 2) {
                w = Text::create(std::string("文字 ").append(n), "", 16);
            } else {
                w = ImageView::create("btn.png");
            }
            w->setName(std::string("w").append(n));
            w->setPosition(float(40 + (i % 20) * 62), float(20 + (i / 20) * 35));
            p->addChild(w);
        }
        return p;
    }

    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    std::unique_ptr<FontManager> fonts;
    Engine* engine = nullptr;
};

void settle(const Node& n)
{
    for (const Node* c : n.getSortedChildren()) settle(*c);
}

void BM_ClonePanel400(benchmark::State& state)
{
    World w;
    RefPtr<Layout> p = w.panel();
    for (auto _ : state) {
        RefPtr<Node> copy = p->clone();
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_ClonePanel400)->Unit(benchmark::kMillisecond);

void BM_FullFrame400Widgets(benchmark::State& state)
{
    World w;
    auto scene = Scene::create();
    scene->addChild(w.panel());
    w.engine->runWithScene(scene);
    Canvas canvas(1280, 720);
    Renderer r(canvas, *w.textures, *w.frames, *w.fonts);
    // The renderer asks for the sorted children under its walk guard, which keeps a changed list
    // unsorted; sort once outside the walk so the frame shows the tree.
    settle(*scene);
    r.drawTree(*scene);  // lays out and renders every label once
    r.drawTree(*scene);
    size_t painted = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) painted += canvas.image().pixel(x, y) == Color4B(20, 40, 60, 255) ? 0 : 1;
    state.counters["painted_pixels"] = double(painted);
    size_t allocations = 0, frames = 0;
    for (auto _ : state) {
        const size_t before = gAllocations.load();
        r.invalidate();  // the whole frame, not only what changed
        r.drawTree(*scene);
        allocations += gAllocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_FullFrame400Widgets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
