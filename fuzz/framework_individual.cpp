// The login-server replies of the account requests and the chunk parser over arbitrary bytes.
#include "framework/records/CMD_Individual.h"

#include <cstdlib>

// The first byte picks one of ten reply decoders or, as the eleventh choice, a write and read of
// one chunk; the rest is the body. A decoder may refuse the body, and then nothing is checked. An
// accepted record has its fields read into a volatile, so that the compiler keeps the reads and
// the sanitizers see them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    std::size_t n = size - 1;
    volatile std::size_t sink = 0;
    switch (data[0] % 11) {
    case 0:
        if (auto r = records::DecodeIndividualInfo(body, n)) {
            if (r->szIP.size() > 32 || r->szHeadHttp.size() > 256 || r->szChannel.size() > 32) std::abort();
            // Each chunk taken must account for at least four bytes of the body: three chunks from
            // 10 bytes would need 12 and abort.
            if (std::size_t(r->iChunksTaken) * 4 > n) std::abort();
        }
        break;
    case 1:
        if (auto r = records::DecodeUserAccountInfo(body, n))
            sink = records::FixedText(r->szNickName, sizeof r->szNickName).size() + r->cbGender;
        break;
    case 2:
        if (auto r = records::DecodeOperateResult(body, n)) sink = r->szText.size();
        break;
    case 3:
        if (auto r = records::DecodeSpreaderResult(body, n)) sink = r->szText.size() + r->dwSpreaderID;
        break;
    case 4:
        if (auto r = records::DecodeServerID(body, n)) sink = r->szText.size() + r->wServerID;
        break;
    case 5:
        // Reads a fixed high index whatever the reply says, so the array must be readable that far
        // even after a small reply.
        if (auto r = records::DecodeCreateRoomResult(body, n)) sink = r->dwRoomNum[49];
        break;
    case 6:
        if (auto r = records::DecodeDaiRenDissResult(body, n)) sink = r->szText.size();
        break;
    case 7:
        if (auto r = records::DecodeDRGame(body, n)) sink = *r;
        break;
    case 8:
        if (auto r = records::DecodePublicNotice(body, n)) {
            if (r->szText.size() > 512) std::abort();
        }
        break;
    case 9:
        if (auto r = records::DecodeExchangeResult(body, n)) sink = r->dwDiamonds;
        break;
    default: {
        // Chunks built from the bytes must parse back to what was put in.
        std::string ip(reinterpret_cast<const char*>(body), std::min<std::size_t>(n, 31));
        // Cutting at the first zero byte leaves a text without inner terminators, which the
        // comparison below can expect back whole.
        std::size_t z = ip.find('\0');
        if (z != std::string::npos) ip.resize(z);
        uint8_t buf[64];
        records::CSendPacketHelper h(buf, sizeof buf);
        if (!h.AddPacket(ip, records::DTP_GP_UI_IP)) std::abort();
        records::IndividualInfo info;
        // Only the bytes the helper reports are parsed; the rest of buf was never set.
        records::ParseIndividualChunks(buf, h.GetDataSize(), info);
        if (info.szIP != ip) std::abort();
        break;
    }
    }
    (void)sink;
    return 0;
}
