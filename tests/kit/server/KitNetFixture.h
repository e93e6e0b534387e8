#pragma once

// An engine on a manual clock and a stand-in packet server on 127.0.0.1; pump() steps the engine
// (which polls the kit's links) until a condition holds.

#include "engine/core/Engine.h"
#include "kit/net/DroppedRecords.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/server/CServerListData.h"
#include "servers/core/PacketServer.h"
#include "tests/support/EnginePump.h"

#include <gtest/gtest.h>

class KitNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_ = testsupport::createEngineOnManualClock();
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
        kit::DroppedRecords::reset();
    }
    void TearDown() override
    {
        EXPECT_EQ(kit::DroppedRecords::count(), expectedDrops_) << "records dropped unread";
        server_.stop();
        engine::Engine::destroy();
        CGlobalUserInfo::destroy();
        CServerListData::destroy();
    }
    // Steps of dt seconds of engine time until pred holds (at most about 3 s of real time).
    template <typename P>
    bool pump(P pred, double dt = 0.01)
    {
        return testsupport::pumpUntil(pred, dt);
    }
    void settle(int steps = 50) { testsupport::settleFor(steps); }

    // Records a test drops on purpose; any other drop fails it.
    std::size_t expectedDrops_ = 0;
    engine::ManualClock* clock_ = nullptr;
    standin::PacketServer server_;
};
