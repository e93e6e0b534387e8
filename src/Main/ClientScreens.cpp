/*
 * Answers the requests of game and hall code by forwarding each to the screen that does the work,
 * and keeps no state of its own. Calls for the screen manager do nothing, or return a default,
 * while there is no manager. Some panel calls first check that the panel exists, so that a query
 * or a hide does not bring one into being; the others go straight to the panel's instance.
 */
#include "Main/ClientScreens.h"

#include "Main/QXLoadingView.h"
#include "Main/QXNetTipView.h"
#include "Main/QXPromptBox.h"
#include "Main/QXScenceManager.h"
#include "hall/QXApplyAgent.h"
#include "club/QXClubScence.h"
#include "hall/QXCustomerService.h"
#include "hall/QXGameRecord.h"
#include "hall/QXHelpScence.h"
#include "hall/QXNoticeUpdate.h"
#include "hall/QXShareGetCard.h"
#include "hall/QXTopUpScence.h"
#include "hall/QXUserInfo.h"
#include "hall/QXHomeScence.h"
#include "hall/QXLogonScence.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXSetScence.h"
#include "framework/screen/PopScence.h"
#include "kit/sound/SoundFun.h"

namespace {
// Looked up afresh on each call and never stored, since the result can be null; callers test it
// before use.
QXScenceManager* manager() { return QXScenceManager::Instance(); }
}  // namespace

void ClientScreens::HideAll()
{
    if (auto* m = manager()) m->HideAll();
}

void ClientScreens::showLoadingView(const std::string& key, float seconds, std::function<void()> timeout)
{
    // With no manager the timeout callback is dropped and never runs, so a caller must not count
    // on it for cleanup.
    if (auto* m = manager()) m->showLoadingView(key, seconds, std::move(timeout));
}

void ClientScreens::hideLoadingView()
{
    if (auto* m = manager()) m->hideLoadingView();
}

engine::Node* ClientScreens::rootNode() { return manager() ? manager()->getRootNode() : nullptr; }

// With no manager the answer is true, so the absence of screens is not taken for a lost network.
// The isNetworkUp hook in ClientWiring uses the same default.
bool ClientScreens::isNetWorkVisible(bool showTip) { return manager() ? manager()->isNetWorkVisible(showTip) : true; }

void ClientScreens::GameBackScence()
{
    if (auto* m = manager()) m->GameBackScence();
}

void ClientScreens::InHomeScence()
{
    if (auto* m = manager()) m->InHomeScence();
}

// The existence check comes first and short-circuits: a logon screen that was never made counts as
// not visible.
bool ClientScreens::isLogonVisible() { return QXLogonScence::hasInstance() && QXLogonScence::Instance()->isVisible(); }

bool ClientScreens::isHomeVisible() { return QXHomeScence::hasInstance() && QXHomeScence::Instance()->isVisible(); }

// Both callbacks are moved into the view, and the caller receives a counted reference to it.
engine::RefPtr<engine::Node> ClientScreens::createNetTip(std::function<void()> back, std::function<void()> retry)
{
    return QXNetTipView::create(std::move(back), std::move(retry));
}

void ClientScreens::hideSettings()
{
    // With no settings panel there is nothing to hide. Otherwise its scale returns to 1 as well,
    // so a changed scale does not carry over to the next showing.
    if (!QXSetScence::hasInstance()) return;
    QXSetScence::Instance()->setScale(1.0f);
    QXSetScence::Instance()->setVisible(false);
}

void ClientScreens::showSettings()
{
    // Unlike hideSettings, this has no existence check, because the panel is needed now.
    QXSetScence* set = QXSetScence::Instance();
    set->setScale(1.0f);
    set->setVisible(true);
}

void ClientScreens::initSettingsSlider() { QXSetScence::Instance()->InitSlider(); }
void ClientScreens::setClothTick(int n) { QXSetScence::Instance()->setBox(n); }

engine::RefPtr<engine::Node> ClientScreens::createHelp(int helpId) { return QXHelpScence::create(helpId); }

// A question the player may still say no to: the popup offers Cancel beside OK (alone, OK left a
// player who changed their mind no way back but to dismiss the room).
void ClientScreens::confirm(const std::string& utf8, std::function<void()> accept)
{
    // The last argument is the callback with nothing to do, as declining needs no action here.
    QX::PopScence::Instance()->showAccessPlane(utf8, std::move(accept), [] {});
}

void ClientScreens::exitRecord()
{
    if (QXGameRecord::hasInstance()) QXGameRecord::Instance()->exit();
}

void ClientScreens::showRecordDeals()
{
    if (QXGameRecord::hasInstance()) QXGameRecord::Instance()->ShowChildLayout();
}

// Returns 0 when there is no record screen, so callers should read 0 as no user. The room and deal
// numbers below follow the same rule.
uint32_t ClientScreens::recordUserId()
{
    return QXGameRecord::hasInstance() ? QXGameRecord::Instance()->GetRecordCurrentUserID() : 0;
}

uint32_t ClientScreens::recordRoomNumber()
{
    // The cast makes the number unsigned: a room number of -1 would come out as 4294967295.
    return QXGameRecord::hasInstance() ? uint32_t(QXGameRecord::Instance()->room().iRoomNum) : 0;
}

int ClientScreens::recordDealNumber()
{
    return QXGameRecord::hasInstance() ? QXGameRecord::Instance()->dealNumber() : 0;
}

void ClientScreens::playButtonSound() { SoundFun::Instance()->playButtonEffect(); }

void ClientScreens::getServerRoomList(bool force) { QXLogonScence::Instance()->getServerRoomList(force); }

void ClientScreens::showCreateJoinView() { QXPrivateScenceQX::Instance()->showCreateJoinView(); }

void ClientScreens::setCheckStateFalse() { QXPrivateScenceQX::Instance()->setCheckStateFalse(); }

void ClientScreens::FangkaDeficiency() { QXHomeScence::Instance()->FangkaDeficiency(); }

// Despite its name, getPlayerState takes the state as an argument; nothing is returned to the
// caller here.
void ClientScreens::setPlayerState(int state) { QXSetScence::Instance()->getPlayerState(state); }

// --- the hall's way out ----------------------------------------------------------------------

void ClientScreens::InLogonScence()
{
    if (auto* m = manager()) m->InLogonScence();
}

// Each panel has its own way of opening, so a new Panel value needs a case here; without one the
// call falls out of the switch and does nothing.
void ClientScreens::open(Panel panel)
{
    // The panels that are still shells have no opening of their own yet: they are shown as they stand.
    switch (panel) {
    case Panel::UserInfo: QXUserInfo::Instance()->EnterScence(); return;
    // Both top-up panels are one screen, told apart by the argument: 1 for diamonds, 2 for gold.
    case Panel::TopUpDiamonds: QXTopUpScence::Instance()->button_showTop(1); return;
    case Panel::TopUpGold: QXTopUpScence::Instance()->button_showTop(2); return;
    case Panel::Club: QXClubScence::Instance()->sendQingYouLayer(); return;
    case Panel::Agent: QXApplyAgent::Instance()->EnterScence(); return;
    case Panel::Notice: QXNoticeUpdate::Instance()->EnterScence(); return;
    case Panel::CustomerService: QXCustomerService::Instance()->EnterScence(); return;
    case Panel::GameRecord: QXGameRecord::Instance()->Button_zhanji(); return;
    case Panel::ShareCard: QXShareGetCard::Instance()->button_showShareCard(); return;
    case Panel::WeiXinShare: QXShareGetCard::Instance()->button_showWeiXinShare(); return;
    }
}

void ClientScreens::showClubLayer() { QXClubScence::Instance()->showClubLayer(); }

void ClientScreens::ShowGPS()
{
    // Skipped unless the user info panel already exists, whereas open(Panel::UserInfo) asks for
    // its instance unconditionally.
    if (QXUserInfo::hasInstance()) QXUserInfo::Instance()->ShowGPS();
}

void ClientScreens::ShowPromptchuangjian() { QXPromptBox::Instance()->ShowPromptchuangjian(); }

void ClientScreens::ShowPromptjiaru() { QXPromptBox::Instance()->ShowPromptjiaru(); }
