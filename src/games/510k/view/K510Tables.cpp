/*
 * Registers three table scenes of one family with the game registry. The template fills an entry
 * with callbacks that take a plain node and cast it back to its table class, so the caller needs
 * no knowledge of that class. A node of another class makes the casting callbacks do nothing or
 * return false or null.
 */
#include "framework/registry/GameRegistry.h"
#include "games/510k/sound/QX510KSoundPaths.h"
#include "games/510k/view/K510GameScence.h"

namespace K510 {
namespace {

template <class Table>
bool registerTable(const char* name, bool phrases)
{
    QX::GameEntry e;
    e.name = name;
    e.kinds = {Table::kKind};
    e.soundFamily = static_cast<int>(K510GameScence::kSoundFamily);
    e.create = [] { return engine::RefPtr<engine::Node>(engine::make<Table>()); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return dynamic_cast<Table*>(n); };
    e.enterLive = [](engine::Node* n) {
        if (auto* t = dynamic_cast<Table*>(n)) t->EnterScence(false);
    };
    e.enterReplay = [](engine::Node* n) { n->setVisible(true); };
    e.startReplay = [](engine::Node* n, datastream& s) {
        auto* t = dynamic_cast<Table*>(n);
        return t && t->StartRecord(s);
    };
    e.roomEndShown = [](engine::Node* n) {
        auto* t = dynamic_cast<Table*>(n);
        return t && t->roomEndShown();
    };
    e.nextPress = [](engine::Node* n) -> engine::Node* {
        auto* t = dynamic_cast<Table*>(n);
        return t ? t->NextPressNode() : nullptr;
    };
    e.onForeground = [](engine::Node* n) {
        if (auto* t = dynamic_cast<Table*>(n)) t->EnterForeground();
    };
    e.share = [](engine::Node* n, const CMD_GF_Private_Room_Info& room, int seated, int kind) {
        if (auto* t = dynamic_cast<Table*>(n)) t->WeixinShare(room, seated, kind);
    };
    e.hideAll = [](engine::Node* n) {
        if (auto* t = dynamic_cast<Table*>(n)) t->HideAll();
    };
    // The family's quick-chat sounds serve all three tables (the chat panel asks the first).
    if (phrases)
        e.phraseSound = [](uint32_t, const std::string& phrase) { return QX510KSoundPaths::phrasePath(phrase); };
    // phraseSound stays unset for an entry made without phrases. The entry is moved out here, so e
    // must be complete by now.
    return QX::GameRegistry::instance().add(std::move(e));
}

}  // namespace

bool RegisterK510Tables()
{
    bool ok = registerTable<QX510KGameScence>("510KGame", true);
    // The registration stands left of &&, so it runs even after an earlier one failed, and ok
    // reports whether all succeeded.
    ok = registerTable<DGGameScence>("DaGong", false) && ok;
    ok = registerTable<DG3RGameScence>("3RDaGong", false) && ok;
    return ok;
}

}  // namespace K510
