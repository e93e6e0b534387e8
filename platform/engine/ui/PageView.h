#pragma once

// Pages side by side, one view wide each, turned by dragging or by code. A drag released past a
// quarter of the page width (or flicked) turns to the neighbour page; otherwise it snaps back.
// TurningPage fires when the current page index changes by a drag, setCurrentPageIndex or
// scrollToPage.

#include <functional>
#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"

namespace engine::ui {

class PageView : public ListView {
public:
    enum class EventType { TurningPage };
    using PageCallback = std::function<void(Ref* sender, EventType)>;

    static RefPtr<PageView> create();
    PageView();

    void addPage(Widget* page);
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(ptrdiff_t index);
    void removeAllPages();
    const std::vector<RefPtr<Widget>>& getPages() const { return getItems(); }
    Widget* getPage(ptrdiff_t index) const { return getItem(index); }
    size_t getPageCount() const { return getItemCount(); }

    ptrdiff_t getCurrentPageIndex() const { return current_; }
    // Jumps without animation.
    void setCurrentPageIndex(ptrdiff_t index);
    void scrollToPage(ptrdiff_t index);
    void scrollToPage(ptrdiff_t index, float time);
    void scrollToItem(ptrdiff_t index) { scrollToPage(index); }

    void addEventListener(PageCallback cb) { pageCallback_ = std::move(cb); }
    using ListView::addEventListener;

    void setContentSize(Size s) override;
    void forceDoLayout() override;
    const char* typeName() const override { return "PageView"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    Size itemSize(const Widget& item) const override;
    void onDragEnded() override;

private:
    void setCurrent(ptrdiff_t index);

    ptrdiff_t current_ = -1;
    PageCallback pageCallback_;
};

}  // namespace engine::ui
