#pragma once

// Ten gold pieces that fall from the top of the screen while they swing and tumble, each starting
// again from the top when it lands; decoration behind the hall's widgets. The random draws come from
// a replaceable source (lrand48 by default) so a test can fix them.

#include <cstdint>
#include <functional>

#include "engine/core/Node.h"

class QXLeaf : public engine::Node {
public:
    static constexpr int kPieces = 10;
    struct Motion {
        float fall;
        float swing;
        float out, back;
    };
    // Per tag 1-10.
    static const Motion& motionOf(int tag);

    static engine::RefPtr<QXLeaf> create();
    QXLeaf();
    const char* typeName() const override { return "QXLeaf"; }

    void playLeafAnim(engine::Node* piece);
    void resetLeafPos(engine::Node* piece);

    // The random source: a whole number from 0 to 2^31 - 1 per draw.
    static void setRandom(std::function<long()> draw);

private:
    static long draw();
};
