#pragma once

// The game manager that knows the games, through the game registry only: it creates or re-enters
// the table of a kind, tells the device record each kind's player count and version, hides every
// table and starts replays. An unregistered kind creates nothing (the caller breaks the link).

#include <cstdint>

#include "framework/game/GameManagerBase.h"
#include "framework/screen/NodeSingleton.h"

class datastream;

namespace QX {

class QXGameManager : public GameManagerBase, public NodeSingleton<QXGameManager> {
public:
    static constexpr int kZTable = -1;

    QXGameManager();

    IClientKernelSink* CreateGame(uint16_t kindId) override;
    void loadGameBaseData(uint16_t kindId) override;
    void HideAll();
    // Makes the table of the kind once (at z -1 under the screens' root) and enters it live or in
    // replay mode; null for an unregistered kind. The games' own entries use it.
    engine::Node* EnterGame(uint16_t kindId, bool replay);

    // Replays: hide the screens, make or re-enter the table in replay mode, start the record; a
    // record the table refuses goes back to the hall and leaves the records screen.
    bool StartRecord(uint16_t kindId, datastream& stream);
    bool StartHSMJRecord(datastream& s) { return StartRecord(360, s); }
    bool Start510kRecord(datastream& s) { return StartRecord(217, s); }
    bool StartDaGongRecord(datastream& s);
    bool Start3RDaGongRecord(datastream& s);
    bool StartGDYRecord(datastream& s) { return StartRecord(226, s); }
    bool StartDDZRecord(datastream& s) { return StartRecord(211, s); }
    bool StartPDKRecord(datastream& s) { return StartRecord(28, s); }
    bool StartPaohuziRecord(datastream& s) { return StartRecord(415, s); }
    bool StartDayezipaiRecord(datastream& s) { return StartRecord(417, s); }
    // Niuniu's replay is its own (a list of deals): handed over as it stands, no screens hidden.
    bool StartNNkRecord(datastream& s, engine::Node* listView, int a, int b);

    int getGameRoomType() const { return roomType_; }
    void setGameRoomType(int t) { roomType_ = t; }

    const char* typeName() const override { return "QXGameManager"; }

private:
    engine::Node* placeTable(uint16_t kindId);
    int roomType_ = 0;
};

}  // namespace QX
