#pragma once

// What every table benchmark stands on: the client booted headless on a manual clock in a scratch
// folder, a game link that keeps what the table sends, and the two frame loops a table frame is set
// against each other with (the table itself, and one full-screen picture in its place).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Main/AppDelegate.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Sprite.h"
#include "framework/game/QXGameManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameLink.h"
#include "games/tables/GameTables.h"
#include "kit/server/GV.h"

namespace tablebench {

// Keeps every game message (main 200) the table sends, for the stand-in dealer to answer.
struct RecordingLink : GameLink {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    bool exists() const override { return true; }
    int send(uint16_t main, uint16_t sub, const void* data, int size) override
    {
        const auto* p = static_cast<const uint8_t*>(data);
        if (main == 200) sent.push_back({sub, std::vector<uint8_t>(p, p + size)});
        return 1;
    }
    bool sendReady() override { return true; }
    bool standUp() override { return true; }
    IUserItem* meUserItem() const override { return nullptr; }
    IUserItem* tableUserItem(uint16_t) const override { return nullptr; }
    bool isPrivateServer() const override { return true; }
};

class BootedClient {
public:
    RecordingLink link;
    std::unique_ptr<engine::Runtime> rt;

    BootedClient() = default;
    BootedClient(const BootedClient&) = delete;
    BootedClient& operator=(const BootedClient&) = delete;

    ~BootedClient()
    {
        GameLink::setCurrent(nullptr);
        QX::GameRegistry::instance().clear();
        rt.reset();
        if (!tmp_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(tmp_, ec);
        }
    }

    bool boot()
    {
        std::string tmp = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
        if (!mkdtemp(tmp.data())) return false;
        tmp_ = tmp;
        const char* env = std::getenv("QX_RESOURCES");
        const char* gen = std::getenv("QX_GENERATED_RESOURCES");
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = env && *env ? env : "resources";
        cfg.generatedRoot = gen && *gen ? gen : QX_BENCH_GENERATED_ROOT;
        cfg.writablePath = tmp_ + "/";
        cfg.manualClock = true;
        rt = std::make_unique<engine::Runtime>(cfg);
        if (!QX::registerGameTables() || !rt->launch(app_)) return false;
        GameLink::setCurrent(&link);
        return true;
    }

    // Enters the kind's table as the game manager does; null when the kind builds another table.
    template <class Table>
    Table* enter(uint16_t kind, uint16_t chairs, const char* name)
    {
        GV::init(kind, chairs, 0, name);
        return dynamic_cast<Table*>(QX::QXGameManager::Instance()->EnterGame(kind, false));
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) rt->frame(1.0 / 60);
    }

private:
    std::string tmp_;
    AppDelegate app_;
};

// Whole redraws of the running scene: an unchanged frame would draw nothing.
inline void wholeFrames(benchmark::State& state, engine::Runtime& rt)
{
    for (auto _ : state) {
        rt.renderer().invalidate();
        rt.draw();
        benchmark::ClobberMemory();
    }
}

// The baseline: the table hidden and one full-screen picture drawn in its place.
inline void pictureFrames(benchmark::State& state, engine::Runtime& rt, engine::Node& table, const char* picture)
{
    table.setVisible(false);
    auto cloth = engine::Sprite::create(picture);
    if (!cloth) {
        table.setVisible(true);
        return state.SkipWithError("no full-screen picture");
    }
    cloth->setPosition(640, 360);
    rt.engine().getRunningScene()->addChild(cloth.get(), 1000);
    rt.frame(1.0 / 60);
    wholeFrames(state, rt);
    cloth->removeFromParent();
    table.setVisible(true);
}

}  // namespace tablebench
