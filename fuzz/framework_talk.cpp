// Table talk of any size from a peer, and any text sent as talk: texts stay bounded and terminated.
#include "kit/records/CMD_Frame.h"

#include <cstdlib>

// Checks talk in both directions on the same bytes: first decoded as a peer's record, then packed
// as text to send.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMD_GR_C_TableTalk r = records::DecodeTableTalk(data, size);
    if (r.strString[255] != 0 || r.strData[255] != 0) std::abort();
    std::string text = records::TalkText(r);
    std::string clip = records::TalkData(r);
    if (text.size() > 255 || clip.size() > 255) std::abort();
    records::VoiceClipRef ref = records::ParseVoiceClipRef(clip);
    if (ref.url.size() > clip.size()) std::abort();

    std::string_view any(reinterpret_cast<const char*>(data), size);
    // An empty input has no first byte to read, so it uses type 1.
    CMD_GR_C_TableTalk out = records::MakeTableTalk(size > 0 ? data[0] % 4 : 1, 0, any);
    std::string sent = out.cbType == 0 ? records::TalkData(out) : records::TalkText(out);
    // What comes back may be shorter than the input but must be its beginning, with nothing
    // altered or added.
    if (sent.size() > 255 || any.substr(0, sent.size()) != sent) std::abort();
    if (auto g = records::DecodeUserGPS(data, size)) {
        // Decoding with a length of 21 must give the same record, so bytes after those have no say
        // in it.
        if (records::EncodeUserGPS(*g) != records::EncodeUserGPS(*records::DecodeUserGPS(data, 21))) std::abort();
    }
    (void)records::DecodeUserExpression(data, size);
    return 0;
}
