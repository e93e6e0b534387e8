// Every visible button of every hall screen and panel, on the booted client, in each way the window
// is fitted: the button lies inside the screen, and a touch at its centre, through the engine's own
// dispatch, lands on it and on nothing in front of it.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "app/screens/lib/HallTour.h"
#include "Main/QXLoadingView.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace qxtest {
namespace {

using engine::Node;
using engine::Rect;
using engine::SceneLookups;
using engine::Vec2;
using engine::ui::Widget;

struct Fitting {
    const char* name;
    engine::Size window;
    engine::Size design;  // zero: the engine's default (it stretches 1280x720 itself)
};

const Fitting kFittings[] = {
    {"desktop", {1280, 720}, {0, 0}},
    {"phone16x9_engine", {1920, 1080}, {0, 0}},
    {"phone19x9_engine", {2340, 1080}, {0, 0}},
    {"phone16x9_kit", {1920, 1080}, {1920, 1080}},
    {"phone19x9_kit", {2340, 1080}, {2340, 1080}},
};

class Layout : public ClientFixture, public ::testing::WithParamInterface<Fitting> {
protected:
    Layout()
    {
        windowSize = GetParam().window;
        designSize = GetParam().design;
    }

    std::string path(const Node* n) const
    {
        std::string p;
        for (; n && n != manager->getRootNode(); n = n->getParent())
            p = (n->getName().empty() ? std::string("(") + n->typeName() + ")" : n->getName()) + (p.empty() ? "" : "/" + p);
        return p;
    }

    static Rect worldRect(const Node* n)
    {
        const engine::Size s = n->getContentSize();
        return n->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
    }

    // The part of the button a clipping ancestor lets through; empty when scrolled out of view.
    static Rect shownPart(const Node* n)
    {
        Rect r = worldRect(n);
        for (const Node* p = n->getParent(); p; p = p->getParent()) {
            if (!p->clipsChildren()) continue;
            const Rect c = worldRect(p);
            const float x0 = std::max(r.minX(), c.minX()), x1 = std::min(r.maxX(), c.maxX());
            const float y0 = std::max(r.minY(), c.minY()), y1 = std::min(r.maxY(), c.maxY());
            if (x1 <= x0 || y1 <= y0) return Rect();
            r = Rect(x0, y0, x1 - x0, y1 - y0);
        }
        return r;
    }

    static void collect(Node* n, std::vector<Widget*>& out, std::vector<Node*>& texts)
    {
        if (!n->isVisible()) return;
        if (dynamic_cast<engine::ui::Button*>(n) || dynamic_cast<engine::ui::CheckBox*>(n) ||
            dynamic_cast<engine::ui::Slider*>(n))
            out.push_back(static_cast<Widget*>(n));
        if (dynamic_cast<engine::ui::Text*>(n) && !static_cast<engine::ui::Text*>(n)->getString().empty())
            texts.push_back(n);
        for (const auto& c : n->getChildren()) collect(c.get(), out, texts);
    }
    static bool inside(const Node* n, const Node* ancestor)
    {
        for (; n; n = n->getParent())
            if (n == ancestor) return true;
        return false;
    }
    static bool overlap(const Rect& a, const Rect& b)
    {
        const float margin = 1;
        return a.minX() + margin < b.maxX() && b.minX() + margin < a.maxX() && a.minY() + margin < b.maxY() &&
               b.minY() + margin < a.maxY();
    }

    // Whether a touch beginning at p, through the dispatcher, lands on the button (then cancelled, so
    // nothing is clicked).
    bool takes(Widget* b, Vec2 p)
    {
        input().injectTouchBegan(7, p);
        const bool took = b->isHighlighted();
        input().injectTouchCancelled(7, p);
        return took;
    }

    // Faults of every visible button under `panel`, one line each. A button over the whole screen is
    // a backdrop (a touch outside the panel closes it): it is touched near a corner instead.
    std::string check(Node* panel, bool needsButton)
    {
        std::ostringstream faults;
        if (!panel || !panel->isVisibleInTree()) return "the panel is not shown\n";
        std::vector<Widget*> buttons;
        std::vector<Node*> texts;
        collect(panel, buttons, texts);
        if (buttons.empty() && needsButton) faults << "no visible button\n";
        const engine::Size screen = runtime->engine().getVisibleSize();
        for (Widget* b : buttons) {
            const Rect r = shownPart(b);
            if (r.size.width <= 0 || r.size.height <= 0) continue;
            const std::string name = path(b);
            if (r.minX() < -0.5f || r.minY() < -0.5f || r.maxX() > screen.width + 0.5f ||
                r.maxY() > screen.height + 0.5f)
                faults << name << ": outside the screen at (" << r.minX() << "," << r.minY() << ")-("
                       << r.maxX() << "," << r.maxY() << ")\n";
            const bool backdrop = r.minX() <= 0.5f && r.minY() <= 0.5f && r.maxX() >= screen.width - 0.5f &&
                                  r.maxY() >= screen.height - 0.5f;
            const Vec2 centre = backdrop ? Vec2(r.minX() + 4, r.minY() + 4) : Vec2(r.midX(), r.midY());
            // A text over a button hides its face (its own title and texts inside it excepted).
            for (Node* t : texts)
                if (!backdrop && !inside(t, b) && overlap(worldRect(t), r))
                    faults << name << ": covered by the text " << path(t) << "\n";
            // A slider is dragged, not pressed: its place and its face are what count.
            if (!b->isTouchEnabled() || dynamic_cast<engine::ui::Slider*>(b)) continue;
            // A button disabled for now (the home's while no server list is in) is probed enabled: it
            // is where the player will press it later.
            const bool enabled = b->isEnabled();
            b->setEnabled(true);
            const bool took = takes(b, centre);
            b->setEnabled(enabled);
            if (!took) faults << name << ": a touch at its centre (" << centre.x << "," << centre.y << ") misses it\n";
        }
        // What the panel covers is out of reach: no button of another screen under it takes a touch.
        Rect area;
        bool any = false;
        std::function<void(Node*)> cover = [&](Node* n) {
            if (!n->isVisible()) return;
            if (dynamic_cast<Widget*>(n)) {
                const Rect r = worldRect(n);
                area = any ? area.unionWithRect(r) : r;
                any = true;
            }
            for (const auto& c : n->getChildren()) cover(c.get());
        };
        cover(panel);
        std::vector<Widget*> others;
        std::vector<Node*> unused;
        collect(manager->getRootNode(), others, unused);
        for (Widget* b : others) {
            if (inside(b, panel) || !b->isEnabled() || !b->isTouchEnabled() || dynamic_cast<engine::ui::Slider*>(b))
                continue;
            const Rect r = shownPart(b);
            if (r.size.width <= 0 || r.size.height <= 0) continue;
            const Vec2 centre(r.midX(), r.midY());
            if (!any || !area.containsPoint(centre)) continue;
            // A button parked off the screen cannot be touched, whatever the panel's outline.
            const engine::Size screen = runtime->engine().getVisibleSize();
            if (centre.x < 0 || centre.y < 0 || centre.x > screen.width || centre.y > screen.height) continue;
            if (takes(b, centre)) faults << path(b) << ": reachable through the panel at (" << centre.x << "," << centre.y << ")\n";
        }
        return faults.str();
    }
};

TEST_P(Layout, EveryVisibleButtonIsOnTheScreenAndTakesATouchAtItsCentre)
{
    const auto steps = tour::hallSteps([this](double s) { seconds(s); }, [](const std::string& what) { ADD_FAILURE() << what; });
    for (const tour::Step& s : steps) {
        SCOPED_TRACE(s.name);
        tour::hideEverything();
        Node* panel = s.show();
        seconds(0.6);
        // The loading view holds no button; it must at least cover the screen it blocks.
        if (panel == manager->loadingView()) {
            const Rect r = worldRect(SceneLookups::descendant(panel, "Panel_1"));
            const engine::Size screen = runtime->engine().getVisibleSize();
            EXPECT_LE(r.minX(), 0.5f);
            EXPECT_LE(r.minY(), 0.5f);
            EXPECT_GE(r.maxX(), screen.width - 0.5f);
            EXPECT_GE(r.maxY(), screen.height - 0.5f);
            continue;
        }
        const std::string faults = check(panel, s.needsButton);
        EXPECT_TRUE(faults.empty()) << faults;
    }
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fittings, Layout, ::testing::ValuesIn(kFittings),
                         [](const ::testing::TestParamInfo<Fitting>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qxtest
