#pragma once

// Every record the client drops unread goes through here, so that a message it does not know, or a
// body of the wrong size, is seen: the first drop of a (main, sub, size) logs
//     dropped record <main>/<sub> (<size> bytes): <why>
// and every drop is counted. Table and connection tests read count() and fail on a drop they did
// not expect.
//
// Engine thread only, like the links that deliver the records.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

class DroppedRecords {
public:
    struct Drop {
        uint16_t main;
        uint16_t sub;
        std::size_t size;
        bool operator==(const Drop&) const = default;
    };

    static void note(uint16_t main, uint16_t sub, std::size_t size, const char* why);
    static std::size_t count();
    // In order of first drop, one entry per (main, sub, size).
    static std::vector<Drop> drops();
    // Forgets the drops, so the next drop of a record logs again.
    static void reset();
};

}  // namespace kit
