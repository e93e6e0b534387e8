#pragma once

// The card counter panel of the poker tables: its button, the row of counts by value (A to K and
// the jokers) and, at the doudizhu table, the wild value's mark. It draws a PokerCardCounts.

#include "engine/core/Node.h"
#include "games/poker/logic/PokerCardCounts.h"

class TestJipaiqi : public engine::Node {
public:
    static constexpr const char* kFile = "GameTest/Node_jipaiqi.csb";
    // 0 hidden; 1 the button; 2 the background button; 3 the button and the counts shown.
    enum State { kHidden = 0, kButton = 1, kBackground = 2, kCounts = 3 };

    explicit TestJipaiqi(bool paodekuai);

    TestGame::PokerCardCounts& counts() { return counts_; }
    void update();
    void setButtonState(int state);
    // The wild value's mark beside its count; 0 hides it.
    void setWild(uint8_t card);
    // The counter button slides the row of counts out and back.
    void toggleRow();
    engine::Node* row() const { return row_; }

private:
    TestGame::PokerCardCounts counts_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* panel_ = nullptr;
    engine::Node* row_ = nullptr;
    engine::Node* wild_ = nullptr;
    int state_ = kHidden;
};
