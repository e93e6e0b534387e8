// The location panel of the mahjong table: a mark for every seat and how far apart the seated
// players are.

#include <algorithm>
#include <cstdio>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/seat/SeatDistance.h"
#include "framework/device/JniFun.h"
#include "games/mahjong/view/QXMJGameScence.h"
#include "kit/util/ScriptData.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;

namespace {

// Nobody to measure to: quiet on the dark panel.
constexpr engine::Color4B kQuiet{220, 220, 220, 255};
// Written for a pair that DistanceIsFar calls far apart; a nearer pair gets kRed, as does a seat
// without a valid position.
constexpr engine::Color4B kGreen{40, 160, 60, 255};
constexpr engine::Color4B kRed{200, 60, 50, 255};

// Looks through all descendants of parent; a name the scene does not have is passed over, so the
// callers need not check for it.
void label(Node* parent, const std::string& name, const std::string& text, engine::Color4B colour)
{
    auto* t = SceneLookups::descendant<engine::ui::Text>(parent, name);
    if (!t) return;
    t->setString(text);
    t->setTextColor(colour);
}

}  // namespace

// The base handles the leaving first, since the calls after it read who is still seated.
void QXMJGameScence::LocalPlayerLeave()
{
    GameBase::LocalPlayerLeave();
    UpUserGPS();
    UpdateBtnReadyAndShare();
    UserLeaveRemovePopScene();
    offerShaoren();
    // A seat left empty shows the default head again.
    for (int v = 0; v < kMaxChairs && !replay_; ++v)
        if (!getPlayerByChairID(model_->chairOfView(v)))
            if (auto* head = engine::SceneLookups::child<engine::ui::ImageView>(seats_[v].head, "HeadImagic"))
                head->loadTexture("Head/Head0.png");
    Refresh();
}

void QXMJGameScence::OnEventUserEnter(IUserItem* user, bool lookon)
{
    GameBase::OnEventUserEnter(user, lookon);
    UpUserGPS();
    UpdateBtnReadyAndShare();
    offerShaoren();
}

// Runs in three passes at each enter and leave: every pair goes back to the quiet text, every seat
// gets its mark, then the pairs with two known positions are overwritten with a distance. Without
// the first pass a pair would keep the distance of someone who has left.
void QXMJGameScence::UpUserGPS()
{
    // Built once and hidden. Later calls only refill it, so a panel that is open stays open while
    // players come and go.
    if (!gps_) {
        gps_ = engine::SceneReader::instance().load("GPS/Node_GPS.csb");
        gps_->setPosition(640, 400);
        gps_->setVisible(false);
        addChild(gps_.get(), 48);
        if (auto* close = SceneLookups::descendant<engine::ui::Widget>(gps_.get(), "Button_close"))
            close->addClickEventListener([this](engine::Ref*) { gps_->setVisible(false); });
        if (auto* bg = SceneLookups::descendant<engine::ui::Widget>(gps_.get(), "Panel_GPSBG"))
            bg->addClickEventListener([this](engine::Ref*) { gps_->setVisible(false); });
    }
    Node* pairs = SceneLookups::child(gps_.get(), "Panel_GPS_Text");
    Node* marks = SceneLookups::child(gps_.get(), "Panel_GPS_Image");
    for (int a = 0; a < kMaxChairs; ++a)
        for (int b = a + 1; b < kMaxChairs; ++b) {
            // The lower view comes first in the name: Text_0_2 is looked up, never Text_2_0.
            const std::string name = "Text_" + std::to_string(a) + "_" + std::to_string(b);
            label(pairs, name, utility::getScriptString("GPSNoUsertips"), kQuiet);
            // A pair with a place the kind does not use has nothing to say.
            if (Node* t = SceneLookups::child(pairs, name)) t->setVisible(model_->seatOfView(a) && model_->seatOfView(b));
        }
    std::vector<int> located;
    std::vector<const GamePlayer*> byView(kMaxChairs, nullptr);
    for (int v = 0; v < kMaxChairs; ++v) {
        // A view without a seat in this kind has its box and text hidden and takes no part in the
        // measuring.
        const bool place = model_->seatOfView(v) != nullptr;
        if (auto* box = SceneLookups::child<engine::ui::CheckBox>(marks, "CheckBox_" + std::to_string(v))) box->setVisible(place);
        if (auto* t = SceneLookups::child<engine::ui::Text>(marks, "Text_" + std::to_string(v))) t->setVisible(place);
        if (!place) continue;
        const GamePlayer* p = getPlayerByChairID(model_->chairOfView(v));
        // The tick tells that somebody sits here, even when that player's position is not known.
        if (auto* box = SceneLookups::child<engine::ui::CheckBox>(marks, "CheckBox_" + std::to_string(v))) box->setSelected(p != nullptr);
        // Cleared first, because a located player writes nothing here and the text of the last
        // refresh would stay.
        label(marks, "Text_" + std::to_string(v), "", kRed);
        if (p && p->bGpsValidate()) {
            located.push_back(v);
            byView[std::size_t(v)] = p;
        } else {
            label(marks, "Text_" + std::to_string(v), utility::getScriptString("GPSNoInValid"), kRed);
        }
    }
    // Rising order makes located[i] the lower view of each pair, as the names of the pair texts
    // need.
    std::sort(located.begin(), located.end());
    for (std::size_t i = 0; i < located.size(); ++i)
        for (std::size_t k = i + 1; k < located.size(); ++k) {
            const GamePlayer* a = byView[std::size_t(located[i])];
            const GamePlayer* b = byView[std::size_t(located[k])];
            const double metres = QX::DistanceBetween(*a, *b);
            // With views 0, 2 and 3 located, this writes Text_0_2, Text_0_3 and Text_2_3; pairs
            // with view 1 keep the quiet text.
            label(pairs, "Text_" + std::to_string(located[i]) + "_" + std::to_string(located[k]), QX::DistanceText(metres),
                  QX::DistanceIsFar(metres) ? kGreen : kRed);
        }
}

}  // namespace QXMJ
