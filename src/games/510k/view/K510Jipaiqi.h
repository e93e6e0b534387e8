#pragma once

// The card counter of the 510K family's tables: a strip on the cloth whose two pages (the ranks;
// the fives, tens and kings by suit) roll into view in turn at a tap, and a full panel with both.
// It shows the counts the table model works out; a count another player's play takes down drops
// on the strip with a small animation.

#include <array>

#include "engine/core/Node.h"
#include "games/510k/model/K510CardCounter.h"

namespace K510 {

class K510Jipaiqi : public engine::Node {
public:
    static constexpr const char* kFile = "Game510K/Node_jipaiqi.csb";
    static constexpr float kPageHeight = 74.0f, kRollStep = 2.0f, kRollInterval = 0.016f;
    static constexpr const char* kDropName = "Panel_Gundong_drop";

    // Loads the file and binds its parts; a file without them gives a counter that shows nothing.
    static engine::RefPtr<K510Jipaiqi> create();

    // Both decks unseen again; running drops are taken away.
    void initNumber();
    // The labels show exactly these counts (the own hand, a reconnect): nothing drops.
    void ShowCardCount(const JipaiqiCounts& counts);
    // Another player's play took these counts down: each label that falls drops to its new count.
    void setDeleteOutCard(const JipaiqiCounts& counts);
    const JipaiqiCounts& shownCounts() const { return shown_; }

    void OnButtonRoll();
    void startRoll();
    void stopRoll();
    void UpdateRoll();
    bool rolling() const { return isScheduled(kRollKey); }

    engine::Node* getCsbJipaiqiNode() const { return root_.get(); }
    engine::Node* getPanelWidget() const { return widget_; }
    void setPanelWidget(engine::Node* n) { widget_ = n; }
    engine::Node* getPanelBGExit() const { return full_; }
    void setPanelBGExit(engine::Node* n) { full_ = n; }
    // The strip page in view (tag 1).
    engine::Node* frontPage() const;

    const char* typeName() const override { return "K510Jipaiqi"; }

private:
    static constexpr const char* kRollKey = "K510Jipaiqi roll";
    bool init();
    void writeLabels();
    void drop(const CounterDrop& d);
    void RemovPanel(engine::Node* clone, int slot, engine::Node* label);

    engine::RefPtr<engine::Node> root_;
    engine::Node* widget_ = nullptr;   // the strip
    engine::Node* gundong_ = nullptr;  // the drop's template
    engine::Node* card_ = nullptr;     // strip page of the ranks
    engine::Node* score_ = nullptr;    // strip page of the fives, tens and kings
    engine::Node* full_ = nullptr;     // the full panel
    engine::Node* number_ = nullptr;
    engine::Node* fullScore_ = nullptr;
    JipaiqiCounts shown_;
    // Drops still running on each strip label (15 ranks, then 12 scoring cards): it stays hidden.
    std::array<int, 27> dropping_{};
};

using QX510KJipaiqi = K510Jipaiqi;
using DGJipaiqi = K510Jipaiqi;
using DG3RJipaiqi = K510Jipaiqi;

}  // namespace K510
