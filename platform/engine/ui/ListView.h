#pragma once

// A scroll view whose inner container holds a list of items laid out one after another: top to
// bottom (vertical) or left to right (horizontal), separated by the items margin, aligned across by
// the gravity. The layout is done at once on every change, so positions are readable right after
// pushBackCustomItem and friends; refreshView/forceDoLayout do it again (after an item changed size).
// A click on an item (an end without a drag) fires OnSelectedItemStart and OnSelectedItemEnd with
// getCurSelectedIndex set.

#include <functional>
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { Left, Right, CenterHorizontal, Top, Bottom, CenterVertical };
    enum class EventType { OnSelectedItemStart, OnSelectedItemEnd };
    using ListCallback = std::function<void(Ref* sender, EventType)>;

    static RefPtr<ListView> create();
    ListView();

    // The model that pushBackDefaultItem/insertDefaultItem clone.
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return model_.get(); }
    void pushBackDefaultItem();
    void insertDefaultItem(ptrdiff_t index);

    void pushBackCustomItem(Widget* item);
    // An index past the end appends; a negative one inserts at the front.
    void insertCustomItem(Widget* item, ptrdiff_t index);
    // Out-of-range indexes are ignored.
    void removeItem(ptrdiff_t index);
    void removeLastItem();
    void removeAllItems();

    Widget* getItem(ptrdiff_t index) const;
    const std::vector<RefPtr<Widget>>& getItems() const { return items_; }
    size_t getItemCount() const { return items_.size(); }
    // -1 when the item is not in the list.
    ptrdiff_t getIndex(const Widget* item) const;

    void setItemsMargin(float m);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }

    void refreshView() { forceDoLayout(); }
    void requestRefreshView() { forceDoLayout(); }
    void forceDoLayout() override;

    ptrdiff_t getCurSelectedIndex() const { return selected_; }
    void addEventListener(ListCallback cb) { listCallback_ = std::move(cb); }
    using ScrollView::addEventListener;

    void setContentSize(Size s) override;
    bool interceptTouchEvent(TouchEventType phase, Widget* sender, Touch* touch) override;
    const char* typeName() const override { return "ListView"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    void copyListViewProperties(const ListView& src);
    // Items' sizes along the list; page views make every page the view's size.
    virtual Size itemSize(const Widget& item) const;

private:
    void adoptClonedItems(const ListView& src);

    std::vector<RefPtr<Widget>> items_;
    RefPtr<Widget> model_;
    float margin_ = 0;
    Gravity gravity_ = Gravity::CenterHorizontal;
    ptrdiff_t selected_ = -1;
    ListCallback listCallback_;
};

}  // namespace engine::ui
