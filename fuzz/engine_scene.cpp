// Scene descriptions come from the resource folder, which a player can change. Any bytes must build
// some tree without crashing, copy cleanly, and drive a timeline over the copy.

#include <cstdint>
#include <string_view>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static engine::Engine* eng = [] {
        engine::setLogSink([](std::string_view) {});
        engine::setCoreLogSink([](const std::string&) {});
        // Nested files name paths that are not there: they load as placeholders.
        engine::FileUtils::instance().setResourceRoot("/nonexistent-qx-fuzz/");
        auto* e = engine::Engine::create(std::make_unique<engine::ManualClock>());
        e->runWithScene(engine::Scene::create());
        return e;
    }();
    auto& reader = engine::SceneReader::instance();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::RefPtr<engine::Node> root = reader.loadFromText("fuzz.csb", text);
    engine::RefPtr<engine::Node> copy = reader.load("fuzz.csb");
    eng->getRunningScene()->addChild(copy);
    auto tl = reader.loadTimeline("fuzz.csb");
    copy->runAction(tl);
    tl->gotoFrameAndPlay(0, true);
    for (int i = 0; i < 4; ++i) eng->step(i == 3 ? 1.0 : 1.0 / 60);
    copy->removeFromParent();
    reader.clear();
    engine::SceneLookups::resetMisses();
    return 0;
}
