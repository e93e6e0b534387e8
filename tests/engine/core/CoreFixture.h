/*
 * Builds the engine before a test and takes it down after, and gives tests steps() to advance
 * time, box() to place nodes and logged() to search captured log lines.
 */
#pragma once

// A fresh engine on a manual clock with a running scene, per test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine::test {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setCoreLogSink([this](const std::string& line) { logs.push_back(line); });
        auto clock = std::make_unique<ManualClock>();
        // The move into create() empties clock, so the raw pointer is taken first.
        manual = clock.get();
        engine = Engine::create(std::move(clock));
        scene = Scene::create();
        engine->runWithScene(scene);
    }
    void TearDown() override
    {
        // The scene reference goes before the engine does. The log sink captures this, so it must
        // be cleared before the fixture dies, and last, so that lines logged during destruction
        // still have somewhere to go.
        scene.reset();
        Engine::destroy();
        setCoreLogSink({});
    }
    void steps(int n, double dt = 1.0 / 60)
    {
        for (int i = 0; i < n; ++i) engine->step(dt);
    }
    // A node with a content rectangle, added to the scene.
    RefPtr<Node> box(const std::string& name, Rect r, int z = 0, Node* parent = nullptr)
    {
        auto n = Node::create();
        n->setName(name);
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        (parent ? parent : scene.get())->addChild(n, z);
        return n;
    }
    bool logged(const std::string& part) const
    {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    Engine* engine = nullptr;
    ManualClock* manual = nullptr;
    RefPtr<Scene> scene;
    std::vector<std::string> logs;
};

}  // namespace engine::test
