/*
 * Enters the mahjong table in the game registry, with one entry for all its game kinds. The
 * entry's callbacks make the scene and drive it later. They receive it as a plain engine node, so
 * those that need the table cast it back first; on another node they do nothing or answer false or
 * null.
 */
#include "framework/registry/GameRegistry.h"
#include "games/mahjong/view/QXMJGameScence.h"

namespace QXMJ {

bool RegisterMahjongTables()
{
    QX::GameEntry e;
    e.name = "MJGame";
    e.kinds = {360, 364, 365, 361, 362, 366, 367};
    e.soundFamily = static_cast<int>(QXMJGameScence::kSoundFamily);
    e.create = [] { return engine::RefPtr<engine::Node>(engine::make<QXMJGameScence>()); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return dynamic_cast<QXMJGameScence*>(n); };
    e.enterLive = [](engine::Node* n) {
        if (auto* t = dynamic_cast<QXMJGameScence*>(n)) t->EnterScence();
    };
    // Entering a replay only shows the node; the record itself is handed over in startReplay.
    e.enterReplay = [](engine::Node* n) { n->setVisible(true); };
    e.startReplay = [](engine::Node* n, datastream& s) {
        auto* t = dynamic_cast<QXMJGameScence*>(n);
        return t && t->StartRecord(s);
    };
    e.roomEndShown = [](engine::Node* n) {
        auto* t = dynamic_cast<QXMJGameScence*>(n);
        return t && t->roomEndShown();
    };
    e.nextPress = [](engine::Node* n) -> engine::Node* {
        auto* t = dynamic_cast<QXMJGameScence*>(n);
        return t ? t->NextPressNode() : nullptr;
    };
    // Back in the foreground: the clock and battery are brought up to date at once.
    e.onForeground = [](engine::Node* n) {
        if (auto* t = dynamic_cast<QXMJGameScence*>(n)) t->ShowRoomInfo();
    };
    e.hideAll = [](engine::Node* n) {
        if (auto* t = dynamic_cast<QXMJGameScence*>(n)) t->HideAll();
    };
    // The caller gets the registry's own answer, and e is given up to it.
    return QX::GameRegistry::instance().add(std::move(e));
}

}  // namespace QXMJ
