#pragma once

// The device and version record: which game the client is about to play and the versions it
// announces (the game version goes into the game-options record, the plaza version into logons).

#include <cstdint>
#include <string>

class GV {
public:
    static constexpr uint32_t kPlazaVersion = 0x06070001;
    static constexpr uint32_t kFrameVersion = 0x06070001;

    static void init(uint16_t kindId, int players, uint32_t version, const std::string& name)
    {
        kind() = kindId;
        playerCount() = players;
        versionRef() = version;
        nameRef() = name;
    }
    static uint16_t GetGameKindID() { return kind(); }
    static uint32_t GetPlazaVersion() { return kPlazaVersion; }
    static int GetPlayerCount() { return playerCount(); }
    static uint32_t GetVersion() { return versionRef(); }
    static const std::string& GetName() { return nameRef(); }
    // The game of the record tab shown (0: every game of a club), for the replays.
    static void setGameRecordID(uint32_t kindId) { recordKind() = kindId; }
    static uint32_t getGameRecordID() { return recordKind(); }

private:
    static uint16_t& kind()
    {
        static uint16_t v = 0;
        return v;
    }
    static int& playerCount()
    {
        static int v = 0;
        return v;
    }
    static uint32_t& versionRef()
    {
        static uint32_t v = 0;
        return v;
    }
    static std::string& nameRef()
    {
        static std::string v;
        return v;
    }
    static uint32_t& recordKind()
    {
        static uint32_t v = 0;
        return v;
    }
};
