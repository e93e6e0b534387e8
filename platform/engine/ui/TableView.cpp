/*
 * Keeps cells only for the rows in view. reloadData() asks the source for count and sizes, turns
 * them into running offsets and sizes the inner container; updateVisibleCells() then compares
 * those offsets with the scroll position, recycles cells that left and requests those that
 * entered. Each move of the inner container repeats that last step. Cells pass between used_
 * (shown) and freed_ (waiting for dequeueCell()). Until the first reloadData() offsets_ is empty
 * and nothing is shown, so a new data source needs a reload.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace engine::ui {

namespace {
// Bounds a count the data source reports, so a wild number cannot make the table allocate forever.
constexpr ptrdiff_t kMaxCells = 1 << 20;
}  // namespace

RefPtr<TableView> TableView::create() { return make<TableView>(); }

RefPtr<TableView> TableView::create(TableViewDataSource* source, Size viewSize)
{
    auto t = make<TableView>();
    t->setContentSize(viewSize);
    t->setDataSource(source);
    t->reloadData();
    return t;
}

TableView::TableView() { setDirection(Direction::Vertical); }

// None and Both count as vertical too.
bool TableView::vertical() const { return getDirection() != Direction::Horizontal; }

void TableView::setVerticalFillOrder(VerticalFillOrder o)
{
    if (o == fillOrder_) return;
    fillOrder_ = o;
    reloadData();
}

void TableView::setContentSize(Size s)
{
    ScrollView::setContentSize(s);
    // Offsets from the last reload are kept; only the set of visible cells is worked out again.
    if (!offsets_.empty()) updateVisibleCells();
}

void TableView::reloadData()
{
    // Source and delegate are called from here on and might release the table.
    RefPtr<TableView> hold(this);
    while (!used_.empty()) recycle(used_.size() - 1);
    // A lone 0 means zero cells, so if the container moves before the offsets are rebuilt,
    // updateVisibleCells() returns early.
    offsets_.assign(1, 0);
    if (!source_) {
        setInnerContainerSize(getContentSize());
        return;
    }
    const ptrdiff_t n = std::clamp<ptrdiff_t>(source_->numberOfCellsInTableView(this), 0, kMaxCells);
    offsets_.reserve(size_t(n) + 1);
    for (ptrdiff_t i = 0; i < n; ++i) {
        const Size s = source_->tableCellSizeForIndex(this, i);
        // Heights 50, 30, 20 give offsets 0, 50, 80, 100: cell i spans entries i to i + 1.
        // Negative sizes count as 0, so the offsets never decrease, which the binary search in
        // updateVisibleCells() relies on.
        offsets_.push_back(offsets_.back() + std::max(0.0f, vertical() ? s.height : s.width));
    }
    const Size view = getContentSize();
    const float total = offsets_.back();
    if (vertical())
        setInnerContainerSize({view.width, total});
    else
        setInnerContainerSize({total, view.height});
    updateVisibleCells();
}

Vec2 TableView::offsetFromIndex(ptrdiff_t idx) const
{
    if (idx < 0 || idx >= numberOfCells()) return {};
    if (!vertical()) return {offsets_[size_t(idx)], 0};
    if (fillOrder_ == VerticalFillOrder::BottomUp) return {0, offsets_[size_t(idx)]};
    // Rows count down from the top while y grows upwards. With offsets 0, 50, 80, 100 and an inner
    // height of 100, row 0 sits at y = 50 and row 1 at y = 20. An inner container taller than the
    // rows keeps them at its top.
    return {0, getInnerContainerSize().height - offsets_[size_t(idx) + 1]};
}

void TableView::recycle(size_t usedIndex)
{
    // This reference keeps the cell alive between leaving used_ and entering freed_. The delegate
    // is told before reset(), while the cell still has its contents.
    RefPtr<TableViewCell> cell = used_[usedIndex];
    used_.erase(used_.begin() + ptrdiff_t(usedIndex));
    if (delegate_) delegate_->tableCellWillRecycle(this, cell);
    cell->reset();
    cell->removeFromParent();
    freed_.push_back(cell);
}

RefPtr<TableViewCell> TableView::dequeueCell()
{
    if (freed_.empty()) return nullptr;
    // The most recently recycled cell is handed out first, and the queue gives up its reference.
    RefPtr<TableViewCell> c = freed_.back();
    freed_.pop_back();
    return c;
}

TableViewCell* TableView::cellAtIndex(ptrdiff_t idx) const
{
    for (auto& c : used_)
        if (c->getIdx() == idx) return c.get();
    return nullptr;
}

void TableView::updateCellAtIndex(ptrdiff_t idx)
{
    if (!source_ || idx < 0 || idx >= numberOfCells()) return;
    for (size_t i = 0; i < used_.size(); ++i)
        if (used_[i]->getIdx() == idx) {
            // The old cell goes to the queue before the source is asked, so the source can dequeue
            // that very cell for the refill.
            recycle(i);
            break;
        }
    RefPtr<TableViewCell> cell = source_->tableCellAtIndex(this, idx);
    // A null cell leaves the row blank; the next updateVisibleCells() asks for it again while it
    // is in view.
    if (!cell) return;
    cell->setIdx(idx);
    // offsetFromIndex() gives the bottom-left corner, so the anchor must be there as well.
    cell->setAnchorPoint({0, 0});
    cell->setPosition(offsetFromIndex(idx));
    if (cell->getParent() != getInnerContainer()) {
        cell->removeFromParent();
        getInnerContainer()->addChild(cell);
    }
    used_.push_back(cell);
}

void TableView::updateVisibleCells()
{
    const ptrdiff_t n = numberOfCells();
    if (n == 0 || !source_) return;
    const Size view = getContentSize();
    const Vec2 in = getInnerContainerPosition();
    const float innerH = getInnerContainerSize().height;
    // The visible span, measured along the cells from the first one.
    float from = 0, to = 0;
    if (!vertical()) {
        from = -in.x;
        to = from + view.width;
    } else if (fillOrder_ == VerticalFillOrder::BottomUp) {
        from = -in.y;
        to = from + view.height;
    } else {
        // With an inner height of 1000 and a view of 300, the top position y = -700 gives a span
        // of 0 to 300, and the bottom position y = 0 gives 700 to 1000.
        from = innerH + in.y - view.height;
        to = from + view.height;
    }
    auto visible = [&](ptrdiff_t i) { return offsets_[size_t(i)] < to && offsets_[size_t(i) + 1] > from; };
    // Runs backwards because recycle() erases from used_; going forwards would skip the cell after
    // each erased one.
    for (size_t i = used_.size(); i-- > 0;)
        if (!visible(used_[i]->getIdx())) recycle(i);
    // Finds the last cell starting at or before the span. With offsets 0, 50, 80, 100 and from =
    // 60, the search stops at 80 (entry 2), so first is 1. Content pulled past its start makes
    // from negative and the result -1, hence the clamp.
    ptrdiff_t first = std::upper_bound(offsets_.begin(), offsets_.end(), from) - offsets_.begin() - 1;
    first = std::clamp<ptrdiff_t>(first, 0, n - 1);
    for (ptrdiff_t i = first; i < n && offsets_[size_t(i)] < to; ++i) {
        // Cells already shown are kept as they are, without asking the source.
        if (!visible(i) || cellAtIndex(i)) continue;
        updateCellAtIndex(i);
    }
}

void TableView::onInnerMoved()
{
    if (offsets_.empty()) return;
    // Cells are brought up to date first, so the delegate sees the table as it now stands.
    updateVisibleCells();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

TableViewCell* TableView::cellAtWorld(Vec2 world) const
{
    for (auto& c : used_)
        if (c->hitTest(world)) return c.get();
    return nullptr;
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    if (!ScrollView::onTouchBegan(touch, event)) return false;
    // Held by reference, because the cell may be recycled while the finger is still down.
    touched_ = cellAtWorld(touch->getLocation());
    if (touched_ && delegate_) delegate_->tableCellHighlight(this, touched_);
    return true;
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    RefPtr<TableView> hold(this);
    // Read before ScrollView handles the release, which ends the drag.
    const bool dragged = isDragging();
    RefPtr<TableViewCell> cell = std::move(touched_);
    ScrollView::onTouchEnded(touch, event);
    if (!cell || !delegate_) return;
    delegate_->tableCellUnhighlight(this, cell);
    // A tap counts only if there was no drag and the finger lifts over the cell it began on.
    if (!dragged && cellAtWorld(touch->getLocation()) == cell.get()) delegate_->tableCellTouched(this, cell);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    // Taking the cell out of touched_ ends the highlight once; a cancelled touch never reports
    // tableCellTouched.
    RefPtr<TableViewCell> cell = std::move(touched_);
    ScrollView::onTouchCancelled(touch, event);
    if (cell && delegate_) delegate_->tableCellUnhighlight(this, cell);
}

RefPtr<Node> TableView::cloneSelf() const
{
    // Cells come from the data source, which the caller binds again (as listeners); the copy starts
    // empty and fills on reloadData().
    auto t = make<TableView>();
    t->copyLayoutProperties(*this);
    t->setDirection(getDirection());
    t->setBounceEnabled(isBounceEnabled());
    t->setInertiaScrollEnabled(isInertiaScrollEnabled());
    t->setScrollBarEnabled(isScrollBarEnabled());
    t->fillOrder_ = fillOrder_;
    return t;
}

}  // namespace engine::ui
