/*
 * Describes the paodekuai table to the shared game registry as one entry of captureless callbacks.
 * Those that act on a running table receive a plain engine::Node and cast it back to PDKGameScene;
 * a null node or one of another type gives no action, false or null, so a caller need not check
 * the type first.
 */
#include "framework/registry/GameRegistry.h"
#include "games/poker/paodekuai/view/PDKGameScene.h"

namespace PDK {

bool RegisterPaodekuaiTable()
{
    QX::GameEntry e;
    e.name = "PDK";
    e.kinds = {PDKGameScene::kKind};
    e.soundFamily = static_cast<int>(PDKGameScene::kSoundFamily);
    e.create = [] { return engine::RefPtr<engine::Node>(engine::make<PDKGameScene>()); };
    // The cast finds the scene first, then converts to its sink base; a failed cast stays null.
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return dynamic_cast<PDKGameScene*>(n); };
    e.enterLive = [](engine::Node* n) {
        if (auto* t = dynamic_cast<PDKGameScene*>(n)) t->EnterScence();
    };
    e.roomEndShown = [](engine::Node* n) {
        auto* t = dynamic_cast<PDKGameScene*>(n);
        return t && t->roomEndShown();
    };
    e.nextPress = [](engine::Node* n) -> engine::Node* {
        auto* t = dynamic_cast<PDKGameScene*>(n);
        return t ? t->NextPressNode() : nullptr;
    };
    e.share = [](engine::Node* n, const CMD_GF_Private_Room_Info& info, int seated, int target) {
        if (auto* t = dynamic_cast<PDKGameScene*>(n)) t->WeiXinShare(info, seated, target);
    };
    e.hideAll = [](engine::Node* n) {
        if (auto* t = dynamic_cast<PDKGameScene*>(n)) t->HideAll();
    };
    return QX::GameRegistry::instance().add(std::move(e));
}

}  // namespace PDK
