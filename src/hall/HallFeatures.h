#pragma once

// The hall's feature flags, set from the login server's hall-features answer and read by the
// room-creation panel: rooms created for others allowed, niuniu offered. Before any answer neither
// is assumed, so create-for-others stays off until the server allows it.

namespace hall {

struct Features {
    bool dkRoominfo = false;
    bool nnShow = false;

    // 0 both on, 1 niuniu only, 2 neither, 3 rooms for others only; any other value changes nothing.
    void apply(int value)
    {
        switch (value) {
        case 0: dkRoominfo = true, nnShow = true; break;
        case 1: dkRoominfo = false, nnShow = true; break;
        case 2: dkRoominfo = false, nnShow = false; break;
        case 3: dkRoominfo = true, nnShow = false; break;
        default: break;
        }
    }

    static Features& shared()
    {
        static Features f;
        return f;
    }
};

}  // namespace hall
