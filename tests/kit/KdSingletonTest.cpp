/*
 * Checks that a KdSingleton instance keeps its state between calls and that destroy() makes the
 * next Instance() start afresh.
 */
#include "kit/KdSingleton.h"

#include <gtest/gtest.h>

namespace {
struct Counter : KdSingleton<Counter> {
    int value = 0;
};
}  // namespace

TEST(KdSingleton, DestroyGivesAFreshInstance)
{
    Counter::Instance()->value = 7;
    EXPECT_EQ(Counter::Instance()->value, 7);
    Counter::destroy();
    EXPECT_FALSE(Counter::hasInstance());
    EXPECT_EQ(Counter::Instance()->value, 0);
    Counter::destroy();
}
