#pragma once

// A fresh engine on a manual clock with a running scene, pictures kept in memory and a small canvas
// whose pixels are design units (y up).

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

class RenderFixture : public ::testing::Test {
public:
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
        canvas = std::make_unique<Canvas>(32, 32);
        renderer = std::make_unique<Renderer>(*canvas, *textures, *frames, *fonts);
    }
    void TearDown() override
    {
        renderer.reset();
        ResourceContext::uninstall();
        scene.reset();
        Engine::destroy();
        setCoreLogSink({});
        setImageLogSink({});
    }

    // A w x h PNG of one straight colour.
    void addPng(const std::string& path, int w, int h, Color4B c)
    {
        Image img(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setStraightPixel(x, y, c);
        files[path] = img.encodePng();
    }

    void render() { renderer->drawTree(*scene); }
    // The pixel at design (x, y), y up.
    Color4B at(int x, int y) const { return canvas->image().pixel(x, canvas->height() - 1 - y); }

    Engine* engine = nullptr;
    RefPtr<Scene> scene;
    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    std::unique_ptr<FontManager> fonts;
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Renderer> renderer;
};

constexpr Color4B kBlack{0, 0, 0, 255};

}  // namespace engine::test

namespace engine {
inline void PrintTo(const Color4B& c, std::ostream* o)
{
    *o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
