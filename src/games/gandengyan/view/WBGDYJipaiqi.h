#pragma once

// The card counter panel of the gandengyan table: two rolling pages of counts (by value; by 5, 10
// and king of each colour) kept by a JipaiqiTally, a count that drops shown by a rolling cell. A
// component ready for a table that shows a counter; the table of this client does not create one.

#include <cstdint>
#include <cstddef>

#include "engine/core/Node.h"
#include "games/gandengyan/table/JipaiqiTally.h"

namespace WBGDY {

class WBGDYJipaiqi : public engine::Node {
public:
    static constexpr const char* kFile = "GameGDY/Node_jipaiqi.csb";
    static constexpr float kPageHeight = 74.0f, kRollStep = 2.0f;

    // Null when the scene file or one of its pages is missing.
    static engine::RefPtr<WBGDYJipaiqi> create();

    void initNumber();
    void setAllCardCount(const uint8_t* cards, std::size_t n);
    void setDeleteCard(const uint8_t* cards, std::size_t n);
    void setDeleteOutCard(const uint8_t* cards, std::size_t n);
    void ShowCardCount();
    void OnButtonRoll();
    void startRoll();
    void stopRoll();

    const JipaiqiTally& tally() const { return tally_; }
    engine::Node* getPanelWidget() const { return widget_; }
    void setPanelWidget(engine::Node* n) { widget_ = n; }
    engine::Node* getCsbJipaiqiNode() const { return root_.get(); }
    // The page shown now (tag 1).
    engine::Node* shownPage() const;

    const char* typeName() const override { return "WBGDYJipaiqi"; }

private:
    bool init();
    void showCell(bool point, int index);
    void roll(bool point, int index, int before, int after);
    void UpdateRoll();

    JipaiqiTally tally_;
    engine::RefPtr<engine::Node> root_;
    engine::Node* widget_ = nullptr;
    engine::Node* gundong_ = nullptr;
    engine::Node* card_ = nullptr;     // the values' page
    engine::Node* point_ = nullptr;    // the 5/10/K page
    engine::Node* number_ = nullptr;   // the still copies
    engine::Node* point2_ = nullptr;
};

}  // namespace WBGDY
