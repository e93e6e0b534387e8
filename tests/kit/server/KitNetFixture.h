#pragma once

// An engine on a manual clock and a stand-in packet server on 127.0.0.1; pump() steps the engine
// (which polls the kit's links) until a condition holds.

#include "engine/core/Engine.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/server/CServerListData.h"
#include "servers/core/PacketServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

class KitNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto clock = std::make_unique<engine::ManualClock>();
        clock_ = clock.get();
        engine::Engine::create(std::move(clock));
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
    }
    void TearDown() override
    {
        server_.stop();
        engine::Engine::destroy();
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
    }
    // Steps of dt seconds of engine time until pred holds (at most about 3 s of real time).
    template <typename P>
    bool pump(P pred, double dt = 0.01)
    {
        for (int i = 0; i < 3000; ++i) {
            if (pred()) return true;
            engine::Engine::instance()->step(dt);
            usleep(1000);
        }
        return pred();
    }
    void settle(int steps = 50)
    {
        for (int i = 0; i < steps; ++i) {
            engine::Engine::instance()->step(0.01);
            usleep(1000);
        }
    }

    engine::ManualClock* clock_ = nullptr;
    standin::PacketServer server_;
};
