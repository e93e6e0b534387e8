#pragma once

// A reusable row of a TableView. The table sets its index; the data source fills its children.

#include <cstddef>

#include "engine/core/Node.h"

namespace engine::ui {

class TableViewCell : public Node {
public:
    static RefPtr<TableViewCell> create();

    ptrdiff_t getIdx() const { return idx_; }
    void setIdx(ptrdiff_t i) { idx_ = i; }
    // Called when the cell goes back to the reuse queue.
    void reset() { idx_ = -1; }

    const char* typeName() const override { return "TableViewCell"; }

protected:
    RefPtr<Node> cloneSelf() const override;

private:
    ptrdiff_t idx_ = -1;
};

}  // namespace engine::ui
