#pragma once

// A fresh engine on a manual clock with a running scene and pictures and fonts served from memory
// (`files`), installed as the resource context for the test. Engine logs are silenced.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/image/Font.h"
#include "engine/image/Image.h"
#include "engine/image/ImageLog.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/ui/ResourceContext.h"

namespace engine::test {

class EngineFixture : public ::testing::Test {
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
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setStraightPixel(x, y, c);
        files[path] = img.encodePng();
    }

    Engine* engine = nullptr;
    RefPtr<Scene> scene;
    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SpriteFrameCache> frames;
    std::unique_ptr<FontManager> fonts;
};

}  // namespace engine::test
