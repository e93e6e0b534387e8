// Every visible button of every hall screen and panel, on the booted client, in each way the window
// is fitted: the button lies inside the screen, and a touch at its centre, through the engine's own
// dispatch, lands on it and on nothing in front of it.

#include <rapidjson/document.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "Main/QXLoadingView.h"
#include "Main/QXPromptBox.h"
#include "Main/shells/QXApplyAgent.h"
#include "Main/shells/QXClubScence.h"
#include "Main/shells/QXCustomerService.h"
#include "Main/shells/QXGameRecord.h"
#include "Main/shells/QXNoticeUpdate.h"
#include "Main/shells/QXShareGetCard.h"
#include "Main/shells/QXTopUpScence.h"
#include "Main/shells/QXUserInfo.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "framework/screen/PopScence.h"
#include "hall/QXHomeScence.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXLogonScence.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXSetScence.h"
#include "hall/QXUpdateVersions.h"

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
        if (dynamic_cast<engine::ui::Button*>(n) || dynamic_cast<engine::ui::CheckBox*>(n))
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
            if (!b->isEnabled() || !b->isTouchEnabled()) continue;
            input().injectTouchBegan(7, centre);
            const bool took = b->isHighlighted();
            input().injectTouchCancelled(7, centre);
            if (!took) faults << name << ": a touch at its centre (" << centre.x << "," << centre.y << ") misses it\n";
        }
        return faults.str();
    }

    void click(Node* from, const std::string& name)
    {
        Node* n = SceneLookups::descendant(from, name);
        ASSERT_NE(n, nullptr) << name;
        ASSERT_TRUE(input().clickNode(n)) << name;
        seconds(0.6);
    }
};

struct Step {
    const char* name;
    std::function<Node*()> show;
    bool needsButton = true;  // the shells of screens not built yet hold none
};

TEST_P(Layout, EveryVisibleButtonIsOnTheScreenAndTakesATouchAtItsCentre)
{
    auto* create = QXPrivateScenceQX::Instance();
    auto tab = [this, create](const char* tabButton, const char* list, const char* game) -> Node* {
        manager->InHomeScence();
        create->EnterScence();
        seconds(0.6);
        EXPECT_TRUE(input().clickNode(SceneLookups::child(create->sceneRoot(), tabButton))) << tabButton;
        seconds(0.6);
        Node* page = SceneLookups::descendant(create->sceneRoot(), list);
        EXPECT_TRUE(page && page->isVisible()) << tabButton << " shows no " << list;
        if (game) click(page, game);
        return create;
    };
    auto shell = [this](QX::ScenePanel* p) -> Node* {
        manager->InHomeScence();
        p->EnterScence();
        return p;
    };
    const std::vector<Step> steps = {
        {"sign-in", [this]() -> Node* { manager->InLogonScence(); return QXLogonScence::Instance(); }},
        {"agreement",
         [this]() -> Node* {
             manager->InLogonScence();
             click(QXLogonScence::Instance(), "Button_UserXieYi");
             return SceneLookups::descendant(QXLogonScence::Instance(), "XieYiNode");
         }},
        {"home", [this]() -> Node* { manager->InHomeScence(); return QXHomeScence::Instance(); }},
        {"settings",
         [this]() -> Node* {
             manager->InHomeScence();
             click(QXHomeScence::Instance(), "Button_set");
             return manager->setScence();
         }},
        {"creation huangshi", [&] { return tab("Button_1", "FileNode_1", "Button_1"); }},
        {"creation yangxin", [&] { return tab("Button_1", "FileNode_1", "Button_2"); }},
        {"creation daye", [&] { return tab("Button_1", "FileNode_1", "Button_3"); }},
        {"creation 510k", [&] { return tab("Button_2", "FileNode_2", nullptr); }},
        {"creation dagong", [&] { return tab("Button_2", "FileNode_2", "Button_3"); }},
        {"creation gandengyan", [&] { return tab("Button_2", "FileNode_2", "Button_4"); }},
        {"creation doudizhu", [&] { return tab("Button_2", "FileNode_2", "Button_5"); }},
        {"creation paodekuai", [&] { return tab("Button_2", "FileNode_2", "Button_6"); }},
        {"creation huangshi zipai", [&] { return tab("Button_3", "FileNode_3", nullptr); }},
        {"creation daye zipai", [&] { return tab("Button_3", "FileNode_3", "Button_dayezipai"); }},
        {"join pad",
         [this]() -> Node* {
             manager->InHomeScence();
             click(QXHomeScence::Instance(), "Button_JoinRoom");
             return QXJoinRoom::Instance();
         }},
        {"update panel (optional)",
         [this]() -> Node* {
             manager->InLogonScence();
             engine::SettingsStore::instance().setString("AppVersion", "V1.2.0");
             rapidjson::Document d;
             d.Parse(R"({"version":"V1.3.0","status":"0"})");
             QXUpdateVersions::Instance()->onVersionReply(&d);
             return QXUpdateVersions::Instance();
         }},
        {"prompt: cannot create",
         [this]() -> Node* {
             manager->InHomeScence();
             QXPromptBox::Instance()->ShowPromptchuangjian();
             return QXPromptBox::Instance()->box();
         }},
        {"prompt: cannot join",
         [this]() -> Node* {
             manager->InHomeScence();
             QXPromptBox::Instance()->ShowPromptjiaru();
             return QXPromptBox::Instance()->box();
         }},
        {"confirm box",
         [this]() -> Node* {
             manager->InHomeScence();
             QX::PopScence::Instance()->showAccessPlane("?", [] {}, [] {});
             return QX::PopScence::Instance()->confirmBox();
         }},
        {"loading view",
         [this]() -> Node* {
             manager->showLoadingView("iningRoom", 20, [] {});
             return manager->loadingView();
         }},
        {"player info", [&] { return shell(QXUserInfo::Instance()); }, false},
        {"club", [&] { return shell(QXClubScence::Instance()); }, false},
        {"records", [&] { return shell(QXGameRecord::Instance()); }, false},
        {"shop", [&] { return shell(QXTopUpScence::Instance()); }, false},
        {"share for cards", [&] { return shell(QXShareGetCard::Instance()); }, false},
        {"agents", [&] { return shell(QXApplyAgent::Instance()); }, false},
        {"notice board", [&] { return shell(QXNoticeUpdate::Instance()); }, false},
        {"customer service", [&] { return shell(QXCustomerService::Instance()); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QX::PopScence::Instance()->HideAll();
        QXPromptBox::Instance()->HideAll();
        manager->hideLoadingView();
        manager->HideAll();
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
}

INSTANTIATE_TEST_SUITE_P(Fittings, Layout, ::testing::ValuesIn(kFittings),
                         [](const ::testing::TestParamInfo<Fitting>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qxtest
