#pragma once

// A scroll view over many cells, of which only the visible ones exist: cells that scroll out go to a
// reuse queue, and the data source takes them back with dequeueCell(). Cells are laid out along the
// direction, index 0 at the top (TopDown) or bottom (BottomUp) for vertical tables, at the left for
// horizontal ones. A touch that ends on a cell without a drag calls the delegate's tableCellTouched.
//
// The data source and the delegate are not owned; clear them before they die.

#include <cstddef>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace engine::ui {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual ptrdiff_t numberOfCellsInTableView(TableView* table) = 0;
    // Every cell the same size unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView* table) { return {}; }
    virtual Size tableCellSizeForIndex(TableView* table, ptrdiff_t idx) { return cellSizeForTable(table); }
    // Returns a dequeued cell or a new one, filled for idx; the table keeps it while it is shown.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, ptrdiff_t idx) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
    virtual void scrollViewDidScroll(TableView* table) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    static RefPtr<TableView> create();
    static RefPtr<TableView> create(TableViewDataSource* source, Size viewSize);
    TableView();

    void setDataSource(TableViewDataSource* s) { source_ = s; }
    TableViewDataSource* getDataSource() const { return source_; }
    void setDelegate(TableViewDelegate* d) { delegate_ = d; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    void setVerticalFillOrder(VerticalFillOrder o);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again for the count and sizes and rebuilds the visible cells.
    void reloadData();
    // A cell taken from the reuse queue, or null.
    RefPtr<TableViewCell> dequeueCell();
    // The visible cell at idx, or null.
    TableViewCell* cellAtIndex(ptrdiff_t idx) const;
    void updateCellAtIndex(ptrdiff_t idx);
    ptrdiff_t numberOfCells() const { return ptrdiff_t(offsets_.empty() ? 0 : offsets_.size() - 1); }
    size_t visibleCellCount() const { return used_.size(); }
    size_t queuedCellCount() const { return freed_.size(); }
    // The cell's origin inside the inner container.
    Vec2 offsetFromIndex(ptrdiff_t idx) const;

    void setContentSize(Size s) override;
    const char* typeName() const override { return "TableView"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    void onInnerMoved() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    void updateVisibleCells();
    void recycle(size_t usedIndex);
    TableViewCell* cellAtWorld(Vec2 world) const;
    bool vertical() const;

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    std::vector<float> offsets_;  // along the direction, from the first cell; count + 1 entries
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> freed_;
    RefPtr<TableViewCell> touched_;
};

}  // namespace engine::ui
