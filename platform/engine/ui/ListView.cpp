/*
 * Shows a run of widgets inside a scroll view's inner container. Each item is held twice, as a
 * child of that container and in items_, which alone defines the display order, so adding and
 * removing must update both. Every such change then runs forceDoLayout, which sizes the container
 * to the items and positions them all again. Touches pass through the scroll view first, and its
 * answer decides whether the end of a selection is reported.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/core/CoreLog.h"

namespace engine::ui {

RefPtr<ListView> ListView::create() { return make<ListView>(); }

ListView::ListView() { setDirection(Direction::Vertical); }

// Keeps the widget itself, not a copy, so later changes to the model show in items cloned after
// them.
void ListView::setItemModel(Widget* model) { model_ = model; }

void ListView::pushBackDefaultItem()
{
    if (!model_) return;
    // This reference keeps the clone alive until the list has taken it.
    RefPtr<Node> c = model_->clone();
    if (auto* w = dynamic_cast<Widget*>(c.get())) pushBackCustomItem(w);
}

void ListView::insertDefaultItem(ptrdiff_t index)
{
    if (!model_) return;
    RefPtr<Node> c = model_->clone();
    if (auto* w = dynamic_cast<Widget*>(c.get())) insertCustomItem(w, index);
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, ptrdiff_t(items_.size())); }

void ListView::insertCustomItem(Widget* item, ptrdiff_t index)
{
    if (!item) return;
    if (item->getParent()) {
        // An item belongs to one list; adding it twice would leave a stale entry behind.
        coreLog("%s: item %s already has a parent; remove it first", describe().c_str(), item->describe().c_str());
        return;
    }
    // Out-of-range positions are accepted: -1 inserts at the front, and anything past the end
    // appends.
    index = std::clamp<ptrdiff_t>(index, 0, ptrdiff_t(items_.size()));
    RefPtr<Widget> hold(item);
    // The container gets no index, so its child order can differ from items_. Code that needs the
    // display order must read items_.
    getInnerContainer()->addChild(item);
    if (item->getParent() != getInnerContainer()) return;  // refused (the tree is being walked)
    items_.insert(items_.begin() + index, hold);
    forceDoLayout();
}

void ListView::removeItem(ptrdiff_t index)
{
    if (index < 0 || index >= ptrdiff_t(items_.size())) return;
    // Keeps the item alive after the erase drops the list's own reference, as it still has to be
    // detached from its parent.
    RefPtr<Widget> item = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    // Keeps the selection on the same widget: with 3 selected, removing 1 makes it 2, removing 3
    // clears it to -1, and removing 4 leaves it alone.
    if (selected_ == index) selected_ = -1;
    else if (selected_ > index) --selected_;
    item->removeFromParent();
    forceDoLayout();
}

// On an empty list this passes -1, which removeItem ignores.
void ListView::removeLastItem() { removeItem(ptrdiff_t(items_.size()) - 1); }

void ListView::removeAllItems()
{
    std::vector<RefPtr<Widget>> old;
    // The list is emptied before any widget is detached, so code reached from a removal sees no
    // items and cannot disturb the loop.
    old.swap(items_);
    for (auto& i : old) i->removeFromParent();
    selected_ = -1;
    forceDoLayout();
}

Widget* ListView::getItem(ptrdiff_t index) const
{
    if (index < 0 || index >= ptrdiff_t(items_.size())) return nullptr;
    return items_[size_t(index)].get();
}

ptrdiff_t ListView::getIndex(const Widget* item) const
{
    // Null matches no entry and gives -1, which interceptTouchEvent relies on when a node is not a
    // Widget.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return ptrdiff_t(i);
    return -1;
}

void ListView::setItemsMargin(float m)
{
    margin_ = m;
    forceDoLayout();
}

void ListView::setGravity(Gravity g)
{
    gravity_ = g;
    forceDoLayout();
}

Size ListView::itemSize(const Widget& item) const
{
    const Size s = item.getContentSize();
    return {s.width * item.getScaleX(), s.height * item.getScaleY()};
}

void ListView::setContentSize(Size s)
{
    ScrollView::setContentSize(s);
    forceDoLayout();
}

void ListView::forceDoLayout()
{
    const Size view = getContentSize();
    const bool horizontal = getDirection() == Direction::Horizontal;
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Size s = itemSize(*items_[i]);
        total += horizontal ? s.width : s.height;
        // The margin goes between items only: three items of 40 with a margin of 10 total 140.
        if (i + 1 < items_.size()) total += margin_;
    }
    if (horizontal)
        setInnerContainerSize({total, view.height});
    else
        setInnerContainerSize({view.width, total});
    // Placement uses the size the container reports, not total, so a column starts at the
    // container's real top edge.
    const Size in = getInnerContainerSize();
    float cursor = horizontal ? 0 : in.height;
    for (auto& item : items_) {
        const Size s = itemSize(*item);
        const Vec2 a = item->getAnchorPoint();
        float x = 0, y = 0;
        if (horizontal) {
            x = cursor;
            cursor += s.width + margin_;
            // A gravity meant for the other direction falls to the default and centres, such as
            // Left in a horizontal list.
            switch (gravity_) {
                case Gravity::Top: y = in.height - s.height; break;
                case Gravity::Bottom: y = 0; break;
                default: y = (in.height - s.height) / 2; break;
            }
        } else {
            cursor -= s.height;
            y = cursor;
            cursor -= margin_;
            switch (gravity_) {
                case Gravity::Left: x = 0; break;
                case Gravity::Right: x = in.width - s.width; break;
                default: x = (in.width - s.width) / 2; break;
            }
        }
        // x and y are the item's lower-left corner. In a container 140 high, the first 40-high
        // item has y = 100, and anchor 0.5 puts its position at 120.
        item->setPosition(x + a.x * s.width, y + a.y * s.height);
    }
}

bool ListView::interceptTouchEvent(TouchEventType phase, Widget* sender, Touch* touch)
{
    // The scroll view always sees the touch first. If it took the touch, the end event below is
    // not sent, so a drag does not count as choosing an item.
    const bool took = ScrollView::interceptTouchEvent(phase, sender, touch);
    if (phase != TouchEventType::Began && phase != TouchEventType::Ended) return took;
    // Which item the touch is on: the sender or the item that holds it.
    ptrdiff_t idx = -1;
    // Climbs from the touched widget through its parents until one is an item, so a button inside
    // a row selects that row.
    for (const Node* n = sender; n && idx < 0; n = n->getParent()) idx = getIndex(dynamic_cast<const Widget*>(n));
    if (idx < 0) return took;
    if (phase == TouchEventType::Began) {
        selected_ = idx;
        if (listCallback_) {
            // The callback may release the list or replace listCallback_; the extra reference and
            // the local copy keep both alive until it returns.
            RefPtr<ListView> hold(this);
            ListCallback cb = listCallback_;
            cb(this, EventType::OnSelectedItemStart);
        }
    } else if (!took && listCallback_) {
        RefPtr<ListView> hold(this);
        ListCallback cb = listCallback_;
        cb(this, EventType::OnSelectedItemEnd);
    }
    return took;
}

void ListView::adoptClonedItems(const ListView& src)
{
    // The inner container was copied whole; find each item's copy at the same child position.
    const auto& srcChildren = src.getInnerContainer()->getChildren();
    const auto& myChildren = getInnerContainer()->getChildren();
    items_.clear();
    // Walking the source's items_ keeps its display order: for items B, A stored as children A, B,
    // child 1 of the copy is adopted first. An item with no widget at its position is left out.
    for (const auto& item : src.items_) {
        for (size_t i = 0; i < srcChildren.size() && i < myChildren.size(); ++i) {
            if (srcChildren[i].get() != item.get()) continue;
            if (auto* w = dynamic_cast<Widget*>(myChildren[i].get())) items_.emplace_back(w);
            break;
        }
    }
}

void ListView::copyListViewProperties(const ListView& src)
{
    // This must run before adoptClonedItems, which looks for the copied children in the inner
    // container.
    copyScrollViewProperties(src);
    margin_ = src.margin_;
    gravity_ = src.gravity_;
    if (src.model_) {
        // The copy gets its own model, so changing one list's model does not affect the other. The
        // selection and the list callback are not carried over here.
        RefPtr<Node> m = src.model_->clone();
        model_ = dynamic_cast<Widget*>(m.get());
    }
    adoptClonedItems(src);
}

RefPtr<Node> ListView::cloneSelf() const
{
    auto l = make<ListView>();
    l->copyListViewProperties(*this);
    return l;
}

}  // namespace engine::ui
