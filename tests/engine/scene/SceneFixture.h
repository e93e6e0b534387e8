/*
 * Gives a test its own engine, running scene and temporary resource folder, and clears the shared
 * file, reader and miss state before and after it. A test writes descriptions into the folder and
 * loads them through the reader, which finds them because the folder is the resource root. A
 * subclass with its own SetUp must call this one before it writes.
 */
#pragma once

// A fresh engine on a manual clock, a running scene, an empty resource folder of its own, and a
// fresh reader and miss book, per test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine::test {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setCoreLogSink([](const std::string&) {});
        engine = Engine::create(std::make_unique<ManualClock>());
        scene = Scene::create();
        engine->runWithScene(scene);
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx-scene-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so tmpl holds the real folder name only after
        // this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        FileUtils::destroyInstance();
        FileUtils::instance().setResourceRoot(root);
        SceneReader::destroyInstance();
        SceneLookups::resetMisses();
    }
    void TearDown() override
    {
        SceneReader::destroyInstance();
        SceneLookups::resetMisses();
        FileUtils::destroyInstance();
        scene.reset();
        Engine::destroy();
        setCoreLogSink({});
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes resources/<path>.xml with the given body inside <SceneFile>.
    void writeScene(const std::string& path, const std::string& body, const std::string& rootAttrs = "")
    {
        // The suffix is added to the whole name: a.csb is stored as a.csb.xml, which is where the
        // reader looks for it.
        writeRaw(path + ".xml", "<SceneFile " + rootAttrs + ">" + body + "</SceneFile>");
    }
    void writeRaw(const std::string& rel, const std::string& text)
    {
        auto p = std::filesystem::path(root) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void steps(int n, double dt = 1.0 / 60)
    {
        for (int i = 0; i < n; ++i) engine->step(dt);
    }
    SceneReader& reader() { return SceneReader::instance(); }

    Engine* engine = nullptr;
    RefPtr<Scene> scene;
    std::string root;
};

}  // namespace engine::test
