#pragma once

// A fresh engine on a manual clock with a running scene, in-memory pictures, the system fonts, and
// a small canvas whose pixels are design units (y up), per test.

#include <gtest/gtest.h>

#include <map>
#include <memory>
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
#include "engine/ui/ResourceContext.h"

namespace engine::test {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setCoreLogSink([](const std::string&) {});
        setImageLogSink([](const std::string&) {});
        engine = Engine::create(std::make_unique<ManualClock>());
        scene = Scene::create();
        engine->runWithScene(scene);
        auto provider = [this](const std::string& path) {
            auto it = files.find(path);
            return it == files.end() ? std::vector<uint8_t>{} : it->second;
        };
        textures = std::make_unique<TextureCache>(provider);
        frames = std::make_unique<SpriteFrameCache>(*textures, provider);
        fonts = std::make_unique<FontManager>(provider);
        ResourceContext::install(textures.get(), frames.get(), fonts.get());
    }
    void TearDown() override
    {
        ResourceContext::uninstall();
        scene.reset();
        Engine::destroy();
        setCoreLogSink({});
        setImageLogSink({});
    }

    // A w x h PNG of one straight colour, stored under path.
    void addPng(const std::string& path, int w, int h, Color4B c)
    {
        Image img(w, h);
        const Color4B pre(uint8_t(c.r * c.a / 255), uint8_t(c.g * c.a / 255), uint8_t(c.b * c.a / 255), c.a);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, pre);
        files[path] = img.encodePng();
    }

    // Draws the scene on a w x h canvas; design units are canvas pixels.
    const Canvas& render(int w = 32, int h = 32)
    {
        canvas = std::make_unique<Canvas>(w, h);
        renderer = std::make_unique<Renderer>(*canvas, *textures, *frames, *fonts);
        settle(*scene);
        renderer->drawTree(*scene);
        return *canvas;
    }
    // The renderer takes its walk guard before asking for the sorted children, and a guarded node
    // keeps its list unsorted, so children added since the last sort would not show; sort here.
    static void settle(const Node& n)
    {
        for (const Node* c : n.getSortedChildren()) settle(*c);
    }
    // The pixel at design (x, y), y up.
    Color4B at(int x, int y) const { return canvas->image().pixel(x, canvas->height() - 1 - y); }

    void tap(Vec2 p) { engine->eventDispatcher().click(p); }
    void drag(Vec2 from, Vec2 to, int steps = 4)
    {
        auto& d = engine->eventDispatcher();
        d.injectTouchBegan(0, from);
        for (int i = 1; i <= steps; ++i) d.injectTouchMoved(0, from + (to - from) * (float(i) / float(steps)));
        d.injectTouchEnded(0, to);
    }

    Engine* engine = nullptr;
    RefPtr<Scene> scene;
    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    std::unique_ptr<FontManager> fonts;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace engine::test
