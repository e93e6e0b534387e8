#pragma once

// Base of every object the timer manager calls back. Its destructor removes the object's pending
// calls, so an object that dies with a timer armed is never called afterwards.

class TimeNode {
public:
    TimeNode() = default;
    TimeNode(const TimeNode&) {}  // a copy has no timers of its own
    TimeNode& operator=(const TimeNode&) { return *this; }
    virtual ~TimeNode();

    virtual void TimeNodeCallFunction() {}
};

using TimeNodeFun = void (TimeNode::*)();
