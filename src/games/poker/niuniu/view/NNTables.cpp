/*
 * Fills one registry entry with callbacks that create the niuniu table and pass work on to it.
 * Each callback taking a node casts it to the table type first, so a node of another type gets
 * null, false or no action.
 */
#include "framework/registry/GameRegistry.h"
#include "games/poker/niuniu/sound/NNSoundPaths.h"
#include "games/poker/niuniu/view/NNGameScence.h"

namespace NUINUI {

bool RegisterNiuniuTable()
{
    QX::GameEntry e;
    e.name = "NNGame";
    e.kinds = {NNGameScence::kKind};
    e.soundFamily = static_cast<int>(NNGameScence::kSoundFamily);
    e.create = [] { return engine::RefPtr<engine::Node>(engine::make<NNGameScence>()); };
    // The cast yields the sink interface's own address within the table, or null for another node
    // type.
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return dynamic_cast<NNGameScence*>(n); };
    e.enterLive = [](engine::Node* n) {
        if (auto* t = dynamic_cast<NNGameScence*>(n)) t->EnterScence();
    };
    e.roomEndShown = [](engine::Node* n) {
        auto* t = dynamic_cast<NNGameScence*>(n);
        return t && t->roomEndShown();
    };
    e.nextPress = [](engine::Node* n) -> engine::Node* {
        auto* t = dynamic_cast<NNGameScence*>(n);
        return t ? t->NextPressNode() : nullptr;
    };
    e.hideAll = [](engine::Node* n) {
        if (auto* t = dynamic_cast<NNGameScence*>(n)) t->HideAll();
    };
    e.startListReplay = [](engine::Node* n, datastream& s, engine::Node* list, int row, int last) {
        auto* t = dynamic_cast<NNGameScence*>(n);
        return t && t->startNNrecord(s, list, row, last);
    };
    // The two trailing integers are ignored, as the invitation is built from the room info alone.
    e.share = [](engine::Node* n, const CMD_GF_Private_Room_Info& info, int, int) {
        if (auto* t = dynamic_cast<NNGameScence*>(n)) t->WeiXinShare(info);
    };
    e.phraseSound = [](uint32_t gender, const std::string& phrase) { return NNSoundPaths::phrasePath(int(gender), phrase); };
    // The entry is moved into the registry, whose answer is returned unchanged.
    return QX::GameRegistry::instance().add(std::move(e));
}

}  // namespace NUINUI
