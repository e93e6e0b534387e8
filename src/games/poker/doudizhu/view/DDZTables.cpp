/*
 * Registers the doudizhu table by filling a GameEntry with callbacks and handing it to the
 * registry, whose answer is returned. The callbacks know the table only as an engine::Node, so
 * each that receives a node casts it back first. A node of another class, or a null one, makes the
 * cast null, and the callback then does nothing or returns false or null.
 */
#include "framework/registry/GameRegistry.h"
#include "games/poker/doudizhu/view/DDZGameScence.h"

namespace DDZ {

bool RegisterDoudizhuTable()
{
    QX::GameEntry e;
    e.name = "DDZ";
    e.kinds = {DDZGameScence::kKind};
    e.soundFamily = static_cast<int>(DDZGameScence::kSoundFamily);
    e.create = [] { return engine::RefPtr<engine::Node>(engine::make<DDZGameScence>()); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return dynamic_cast<DDZGameScence*>(n); };
    e.enterLive = [](engine::Node* n) {
        if (auto* t = dynamic_cast<DDZGameScence*>(n)) t->EnterScence();
    };
    e.roomEndShown = [](engine::Node* n) {
        auto* t = dynamic_cast<DDZGameScence*>(n);
        return t && t->roomEndShown();
    };
    e.nextPress = [](engine::Node* n) -> engine::Node* {
        auto* t = dynamic_cast<DDZGameScence*>(n);
        return t ? t->NextPressNode() : nullptr;
    };
    e.share = [](engine::Node* n, const CMD_GF_Private_Room_Info& info, int seated, int target) {
        if (auto* t = dynamic_cast<DDZGameScence*>(n)) t->WeiXinShare(info, seated, target);
    };
    e.hideAll = [](engine::Node* n) {
        if (auto* t = dynamic_cast<DDZGameScence*>(n)) t->HideAll();
    };
    return QX::GameRegistry::instance().add(std::move(e));
}

}  // namespace DDZ
