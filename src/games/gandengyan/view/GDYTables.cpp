/*
 * Registers the gandengyan scene with the game registry as a set of callbacks, so that the
 * framework can create and drive the table through plain nodes without knowing its class.
 */
#include "framework/registry/GameRegistry.h"
#include "games/gandengyan/sound/WBGDYSoundPaths.h"
#include "games/gandengyan/view/WBGDYGameScene.h"

namespace WBGDY {

bool RegisterGandengyanTable()
{
    QX::GameEntry e;
    e.name = "GDY";
    e.kinds = {WBGDYGameScene::kKind};
    e.soundFamily = static_cast<int>(WBGDYGameScene::kSoundFamily);
    e.create = [] { return engine::RefPtr<engine::Node>(engine::make<WBGDYGameScene>()); };
    // The callbacks get a bare node and cast it back. For a node of another class the cast gives
    // null, and the callbacks below then do nothing or return false or null.
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return dynamic_cast<WBGDYGameScene*>(n); };
    e.enterLive = [](engine::Node* n) {
        if (auto* t = dynamic_cast<WBGDYGameScene*>(n)) t->EnterScence();
    };
    e.roomEndShown = [](engine::Node* n) {
        auto* t = dynamic_cast<WBGDYGameScene*>(n);
        return t && t->roomEndShown();
    };
    e.nextPress = [](engine::Node* n) -> engine::Node* {
        auto* t = dynamic_cast<WBGDYGameScene*>(n);
        return t ? t->NextPressNode() : nullptr;
    };
    e.hideAll = [](engine::Node* n) {
        if (auto* t = dynamic_cast<WBGDYGameScene*>(n)) t->HideAll();
    };
    e.phraseSound = [](uint32_t, const std::string& phrase) { return WBGDYSoundPaths::phrasePath(phrase); };
    return QX::GameRegistry::instance().add(std::move(e));
}

}  // namespace WBGDY
