#pragma once

// The framework reaches the game tables only through this table: each game family registers one
// entry per table at start-up (the kind ids it serves, how to build, enter and replay it, what the
// device record announces for it). A kind nobody registered is an unknown kind: the game manager
// creates nothing for it and breaks the link.
//
// The registry also keeps the one table object of each entry once it was made, so a second game of
// the same kind re-enters the same table.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

class IClientKernelSink;
class datastream;
struct CMD_GF_Private_Room_Info;

namespace QX {

// How a table is entered: EnterScence(), EnterScence(false) or EnterScence(true).
enum class EnterMode { Plain, False, True };

struct GameEntry {
    // What the device record announces comes from the kind table (GameKinds); an entry that states
    // it (non-empty, non-zero) must say the same for every kind it serves that the table lists.
    std::string name;                 // "MJGame", "PDK", ...
    std::vector<uint16_t> kinds;      // every kind id the table serves
    int players = 0;
    uint32_t version = 0;
    int soundFamily = 0;              // the table's sound family (first argument of its scene base)

    // Builds the table with option word 16. Required.
    std::function<engine::RefPtr<engine::Node>()> create;
    // The table's kernel-sink face. Required.
    std::function<IClientKernelSink*(engine::Node*)> kernel;
    // Live entry and replay entry (EnterScence with the table's own argument).
    std::function<void(engine::Node*)> enterLive;
    std::function<void(engine::Node*)> enterReplay;
    // Replay starter: null uses the kernel sink's StartRecord after enterReplay.
    std::function<bool(engine::Node*, datastream&)> startReplay;
    // A replay that brings its own list of deals (niuniu): handed everything, no screens hidden.
    std::function<bool(engine::Node*, datastream&, engine::Node* listView, int, int)> startListReplay;
    // The final room-result panel shows (the player is not "in a game" any more).
    std::function<bool(engine::Node*)> roomEndShown;
    // Back in the foreground while this kind is the current game.
    std::function<void(engine::Node*)> onForeground;
    // The hall's share of a listed room of this kind (share kind 0 WeChat friends, 1 the other app;
    // a table that takes no share kind ignores it).
    std::function<void(engine::Node*, const CMD_GF_Private_Room_Info&, int seatedPlayers, int shareKind)> share;
    // The sound file of a quick-chat phrase: gender flag (0 female) and the 1-based phrase number
    // as decimal text. Looked up by sound family (the chat panel knows only that).
    std::function<std::string(uint32_t gender, const std::string& phrase)> phraseSound;
    // Hides every part of the table.
    std::function<void(engine::Node*)> hideAll;
    // What a player would press now on the table: the widget to click, or null when nothing waits
    // on the player (the headless driver and the automation script's autoplay click it).
    std::function<engine::Node*(engine::Node*)> nextPress;
    // A table played by dragging (a card to play): where the finger would go down and come up, in
    // world points; false when no drag waits on the player.
    std::function<bool(engine::Node*, engine::Vec2& from, engine::Vec2& to)> nextDrag;
};

class GameRegistry {
public:
    static GameRegistry& instance();

    // False (and nothing registered) when an entry lacks create or kernel, one of its kinds is
    // already served by another entry, or it disagrees with the kind table.
    bool add(GameEntry entry);
    // Forgets every entry and every table object (tests, end of the run).
    void clear();

    const GameEntry* find(uint16_t kindId) const;
    // The first entry of the sound family that gives phrase sounds, or null.
    const GameEntry* findBySoundFamily(int soundFamily) const;
    bool knows(uint16_t kindId) const { return find(kindId) != nullptr; }

    // The table of the kind when it exists, else null; obtain() builds it first (made tells whether
    // it did, so that the caller adds the new table to the tree: the game manager at z -1, the
    // hall's share of a listed room at z -3).
    engine::Node* existing(uint16_t kindId) const;
    engine::Node* obtain(uint16_t kindId, bool* made = nullptr);

    // Visits every table that exists, in registration order.
    void forEachTable(const std::function<void(const GameEntry&, engine::Node*)>& fn) const;

private:
    struct Slot {
        GameEntry entry;
        engine::RefPtr<engine::Node> table;
    };
    const Slot* slotOf(uint16_t kindId) const;
    std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace QX
