/*
 * Turns a kind id into a running table by looking the kind up in the game registry and calling the
 * hooks of its entry. Live play comes in through CreateGame and replays through StartRecord; both
 * go through EnterGame, which places the table and then runs the matching enter hook. The list
 * replay of kind 26 takes only the placing step and skips the enter hook.
 */
#include "framework/game/QXGameManager.h"

#include "engine/services/Log.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/registry/GameKinds.h"
#include "framework/registry/GameRegistry.h"
#include "kit/server/GV.h"

namespace QX {

QXGameManager::QXGameManager() { setName("QXGameManager"); }

engine::Node* QXGameManager::placeTable(uint16_t kindId)
{
    bool made = false;
    engine::Node* table = GameRegistry::instance().obtain(kindId, &made);
    // Only a table made by this call is added to the root; one that already existed keeps its
    // place, so entering a kind again does not add the node twice.
    if (table && made) {
        if (engine::Node* root = GameScreens::get().rootNode()) root->addChild(table, kZTable);
    }
    return table;
}

engine::Node* QXGameManager::EnterGame(uint16_t kindId, bool replay)
{
    const GameEntry* e = GameRegistry::instance().find(kindId);
    engine::Node* table = e ? placeTable(kindId) : nullptr;
    if (!table) return nullptr;
    // Either hook may be missing from an entry; the table is then returned as placed, without
    // being told the mode.
    const auto& enter = replay ? e->enterReplay : e->enterLive;
    if (enter) enter(table);
    return table;
}

IClientKernelSink* QXGameManager::CreateGame(uint16_t kindId)
{
    GameScreens::get().HideAll();
    // If the loading view runs out its time, the callback starts a reconnect.
    GameScreens::get().showLoadingView("iningGame", kLoadingSeconds, [this] { ReConnectNetworkLink(); });
    UserInfo::Instance()->printTime("QXGameManager CreateGame");
    engine::Node* table = EnterGame(kindId, false);
    if (!table) {
        engine::log("QXGameManager::CreateGame unknown kind %d", kindId);
        return nullptr;
    }
    // The find needs no null check: EnterGame returns a table only for a registered kind.
    kernel_ = GameRegistry::instance().find(kindId)->kernel(table);
    if (kernel_) kernel_->LoadEmergencyAnnouncement();
    return kernel_;
}

void QXGameManager::loadGameBaseData(uint16_t kindId)
{
    if (const GameKind* k = GameKinds::find(kindId)) GV::init(kindId, k->players, k->version, std::string(k->name));
}

void QXGameManager::HideAll()
{
    GameRegistry::instance().forEachTable([](const GameEntry& e, engine::Node* table) {
        if (e.hideAll) e.hideAll(table);
    });
}

bool QXGameManager::StartRecord(uint16_t kindId, datastream& stream)
{
    GameScreens::get().HideAll();
    engine::Node* table = EnterGame(kindId, true);
    const GameEntry* e = GameRegistry::instance().find(kindId);
    bool ok = false;
    if (table) {
        // A kind's own replay hook goes first; the kernel sink's StartRecord serves kinds without
        // one. Reading e is sound here because a non-null table implies a found entry.
        if (e->startReplay) {
            ok = e->startReplay(table, stream);
        } else if (IClientKernelSink* k = e->kernel(table)) {
            ok = k->StartRecord(stream);
        }
    }
    // Reached for an unregistered kind as well as for a refused record, since ok starts out false.
    if (!ok) {
        engine::log("QXScenceManager::Instance().InHomeScence()");
        GameScreens::get().InHomeScence();
        GameScreens::get().exitRecord();
    }
    return ok;
}

bool QXGameManager::StartDaGongRecord(datastream& s)
{
    engine::log("~~~~~~~~~~~4444444444444444444~~~~~~~~~~~~~~~~~~~");
    return StartRecord(251, s);
}

bool QXGameManager::Start3RDaGongRecord(datastream& s)
{
    engine::log("~~~~~~~~~~~4444444444444444444~~~~~~~~~~~~~~~~~~~");
    return StartRecord(253, s);
}

bool QXGameManager::StartNNkRecord(datastream& s, engine::Node* listView, int a, int b)
{
    const GameEntry* e = GameRegistry::instance().find(26);
    // The list hook is checked before placing, so a kind without it gets no table made. Failure
    // only returns false and leaves the screens as they are.
    engine::Node* table = e && e->startListReplay ? placeTable(26) : nullptr;
    return table ? e->startListReplay(table, s, listView, a, b) : false;
}

}  // namespace QX
