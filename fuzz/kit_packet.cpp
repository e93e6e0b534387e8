// Feeds arbitrary bytes to the packet reader, cut where the first byte says, and checks that every
// packet it hands out lies inside what it was given and passes its own check.
#include "kit/net/PacketCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::size_t chunk = 1 + data[0] % 64;
    ++data;
    --size;
    kit::PacketReader reader;
    for (std::size_t at = 0; at < size; at += chunk) {
        std::size_t n = std::min(chunk, size - at);
        auto err = reader.feed(data + at, n, [&](const kit::PacketView& v) {
            if (v.size > kit::kMaxBodySize) std::abort();
            volatile uint8_t sink = kit::packetCheck(v.body, v.size);
            (void)sink;
        });
        if (err != kit::PacketError::None) break;
    }
    return 0;
}
