/*
 * Turns a horizontal list into pages by giving each item the view's size, so page i is shown when
 * the inner container stands at x = -i * width. The current index ties everything together:
 * inserting and removing adjust it, layout places the container by it, and jumps, scrolls and
 * finished drags change it through setCurrent, which notifies the listener.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace engine::ui {

RefPtr<PageView> PageView::create() { return make<PageView>(); }

PageView::PageView()
{
    setDirection(Direction::Horizontal);
    setBounceEnabled(true);
    setGravity(Gravity::CenterVertical);
}

Size PageView::itemSize(const Widget&) const { return getContentSize(); }

void PageView::addPage(Widget* page) { insertPage(page, int(getPageCount())); }

void PageView::insertPage(Widget* page, int index)
{
    if (!page || page->getParent()) return;
    page->setContentSize(getContentSize());
    // Inserting at or before the current page shifts its index: with current 2, inserting at 1
    // makes it 3, inserting at 3 leaves it 2. No TurningPage fires for this.
    const ptrdiff_t at = std::clamp<ptrdiff_t>(index, 0, ptrdiff_t(getPageCount()));
    insertCustomItem(page, at);
    if (getIndex(page) < 0) return;
    // The page on show stays on show.
    if (current_ < 0)
        current_ = 0;
    else if (at <= current_ && getPageCount() > 1)
        ++current_;
    forceDoLayout();
}

void PageView::removePage(Widget* page) { removePageAtIndex(getIndex(page)); }

void PageView::removePageAtIndex(ptrdiff_t index)
{
    if (index < 0 || index >= ptrdiff_t(getPageCount())) return;
    removeItem(index);
    // With 4 pages and current 3, removing page 1 gives 2, the same page. Removing the current
    // page shows its successor, or the new last page if there is none.
    const ptrdiff_t n = ptrdiff_t(getPageCount());
    if (n == 0)
        current_ = -1;
    else if (index < current_ || current_ >= n)
        current_ = std::max<ptrdiff_t>(0, current_ - 1);
    forceDoLayout();
}

void PageView::removeAllPages()
{
    removeAllItems();
    current_ = -1;
}

void PageView::setContentSize(Size s)
{
    ScrollView::setContentSize(s);
    for (auto& p : getItems()) p->setContentSize(s);
    forceDoLayout();
}

void PageView::forceDoLayout()
{
    ListView::forceDoLayout();
    // A drag or running scroll owns the position, so layout must not snap it back.
    if (!isDragging() && !isAutoScrolling() && current_ >= 0)
        setInnerContainerPosition({-float(current_) * getContentSize().width, 0});
}

void PageView::setCurrent(ptrdiff_t index)
{
    if (index == current_) return;
    current_ = index;
    if (pageCallback_) {
        // The listener may release this view or replace the callback, hence the reference and the
        // copy.
        RefPtr<PageView> hold(this);
        PageCallback cb = pageCallback_;
        cb(this, EventType::TurningPage);
    }
}

void PageView::setCurrentPageIndex(ptrdiff_t index)
{
    if (index < 0 || index >= ptrdiff_t(getPageCount())) return;
    stopAutoScroll();
    setInnerContainerPosition({-float(index) * getContentSize().width, 0});
    setCurrent(index);
}

void PageView::scrollToPage(ptrdiff_t index) { scrollToPage(index, kBounceBackTime); }

void PageView::scrollToPage(ptrdiff_t index, float time)
{
    if (index < 0 || index >= ptrdiff_t(getPageCount())) return;
    // TurningPage fires as the scroll starts, not on arrival.
    setCurrent(index);
    startAutoScroll({-float(index) * getContentSize().width, 0}, time, true);
}

void PageView::onDragEnded()
{
    const float w = getContentSize().width;
    if (getPageCount() == 0 || !(w > 0)) {
        ScrollView::onDragEnded();
        return;
    }
    // With width 400, page 1 current and the container at -520, moved is 120, over the 100 limit,
    // so page 2 is the target. One drag turns one page at most.
    const float moved = -getInnerContainerPosition().x - float(current_) * w;
    ptrdiff_t target = current_;
    if (moved > w / 4) ++target;
    if (moved < -w / 4) --target;
    target = std::clamp<ptrdiff_t>(target, 0, ptrdiff_t(getPageCount()) - 1);
    scrollToPage(target);
}

RefPtr<Node> PageView::cloneSelf() const
{
    auto p = make<PageView>();
    p->copyListViewProperties(*this);
    p->current_ = current_;
    return p;
}

}  // namespace engine::ui
