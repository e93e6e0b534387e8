#pragma once

// The drag on a zipai hand: a layer above its table that takes single touches (the first finger
// only, while the layer and everything above it show) and hands them to that table.

#include "engine/core/EventListener.h"
#include "engine/core/Node.h"

namespace PaoHuZi {

class QXPaoHuZiGameScence;

class PaoHuZiTouchScence : public engine::Node {
public:
    static engine::RefPtr<PaoHuZiTouchScence> create(QXPaoHuZiGameScence* table);
    explicit PaoHuZiTouchScence(QXPaoHuZiGameScence* table);
    ~PaoHuZiTouchScence() override;
    // Stops listening; the table calls it before it goes.
    void detach();

    const char* typeName() const override { return "PaoHuZiTouchScence"; }

private:
    bool takes(const engine::Touch* touch) const;

    QXPaoHuZiGameScence* table_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace PaoHuZi

namespace DayeZipai {
using DayeZipaiTouchScence = PaoHuZi::PaoHuZiTouchScence;
}  // namespace DayeZipai
