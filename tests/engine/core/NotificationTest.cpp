/*
 * Checks that the engine's notifications survive observers being added and removed in the middle
 * of a post, and that an observer goes away with its node. The callbacks append to a shared string
 * or counter, so each check covers which observers ran and in what order.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"

namespace engine::test {
namespace {

using NotificationTest = CoreFixture;

TEST_F(NotificationTest, ObserversMayRemoveThemselvesAndOthersDuringAPost)
{
    auto& nc = engine->notifications();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    std::string log;
    nc.addObserver(a, "binding_Success", [&](Ref* obj) {
        log += "a:" + static_cast<Boxed<std::string>*>(obj)->value + ";";
        nc.removeObserver(a, "binding_Success");
        nc.removeAllObservers(c);
    });
    bool added = false;
    nc.addObserver(b, "binding_Success", [&](Ref*) {
        log += "b;";
        // The flag keeps the second post from registering yet another observer for c.
        if (!added) nc.addObserver(c, "binding_Success", [&](Ref*) { log += "late;"; });
        added = true;
    });
    nc.addObserver(c, "binding_Success", [&](Ref*) { log += "c;"; });
    nc.addObserver(c, "binding_Error", [&](Ref*) { log += "err;"; });
    auto text = Boxed<std::string>::create("ok");
    nc.postNotification("binding_Success", text);
    EXPECT_EQ(log, "a:ok;b;");  // c was removed by a before its turn; b's addition waits for the next post
    log.clear();
    nc.postNotification("binding_Success", text);
    EXPECT_EQ(log, "b;late;");
    log.clear();
    nc.postNotification("binding_Error");
    EXPECT_EQ(log, "");  // removeAllObservers(c) took this one too
}

TEST_F(NotificationTest, ADestroyedTargetStopsObserving)
{
    auto& nc = engine->notifications();
    int hits = 0;
    {
        auto n = Node::create();
        nc.addObserver(n, "SET_zhuobu", [&](Ref*) { ++hits; });
    }
    // Counted before the post, so the entry must have gone with the node and not been swept out by
    // a later delivery.
    EXPECT_EQ(nc.observerCount(), 0u);
    nc.postNotification("SET_zhuobu");
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace engine::test
