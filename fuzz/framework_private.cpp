// Every private-room decoder over arbitrary bytes; what they give back must be safe to use as the
// flow and the tables use it (counts index their arrays).
#include "kit/records/CMD_Private.h"

#include <cstdlib>

// The first byte picks one of seven decoders. The five fixed records are only read when the
// decoder accepts the body; the two streamed ones are checked even after a failed read, because
// the result of the first read is not looked at.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    std::size_t n = size - 1;
    volatile uint64_t sink = 0;
    switch (data[0] % 7) {
    case 0:
        if (auto r = records::DecodePrivateInfo(body, n)) sink = r->wKindID;
        break;
    case 1:
        if (auto r = records::DecodeCreateSuccess(body, n)) sink = r->dwRoomNum + r->dwPaid;
        break;
    case 2:
        if (auto r = records::DecodeDaiRenSuccess(body, n)) sink = r->dwRoomNum;
        break;
    case 3:
        if (auto r = records::DecodeCreateCount(body, n)) sink = r->dwAwardCount;
        break;
    case 4:
        if (auto r = records::DecodeDismissInfo(body, n)) {
            uint64_t sum = r->dwSecondsLeft;
            // Both counts come out of the decoded record, so one larger than its chair array would
            // make these loops read past it.
            for (uint32_t i = 0; i < r->dwAgreeCount; ++i) sum += r->dwAgreeChair[i];
            for (uint32_t i = 0; i < r->dwRefuseCount; ++i) sum += r->dwRefuseChair[i];
            sink = sum;
        }
        break;
    case 5: {
        datastream s(body, static_cast<int>(n));
        CMD_GF_Private_Room_Info r;
        records::ReadRoomInfo(s, r);
        // A user id takes four bytes and a score eight, so a 20-byte body can yield at most 5 ids
        // and 2 scores. This catches a list sized from a claimed length and not from the bytes
        // present.
        if (r.kUserID.size() * 4 > n || r.kTotalScore.size() * 8 > n) std::abort();
        std::vector<uint8_t> again = records::EncodeRoomInfo(r);
        datastream t(again.data(), static_cast<int>(again.size()));
        CMD_GF_Private_Room_Info r2;
        // The comparison is with the first encoding and not with the input, which may be cut or
        // carry extra bytes.
        if (!records::ReadRoomInfo(t, r2) || records::EncodeRoomInfo(r2) != again) std::abort();
        break;
    }
    default: {
        datastream s(body, static_cast<int>(n));
        CMD_GF_Private_End_Info r;
        records::ReadEndInfo(s, r);
        std::vector<uint8_t> again = records::EncodeEndInfo(r);
        datastream t(again.data(), static_cast<int>(again.size()));
        CMD_GF_Private_End_Info r2;
        if (!records::ReadEndInfo(t, r2) || records::EncodeEndInfo(r2) != again) std::abort();
        break;
    }
    }
    (void)sink;
    return 0;
}
