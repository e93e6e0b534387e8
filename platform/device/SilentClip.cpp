/*
 * Builds small AMR and WAV clips in memory, writes each in one go, and works out the playing time
 * of such a file from its size. The silent WAV is an ordinary writeWav of zero samples, so both
 * share one header layout. clipDurationMs relies on the header sizes the writers use, so they must
 * change together.
 */
#include "device/SilentClip.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace device {

namespace {

constexpr char kAmrMagic[] = "#!AMR\n";
constexpr size_t kAmrMagicLen = 6;
constexpr uint8_t kAmrNoData = 0x7C;  // frame type 15 (no data), quality bit set
constexpr int kWavRate = 8000;
constexpr size_t kWavHeader = 44;

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

bool writeSilentAmr(const std::string& path, int64_t durationMs)
{
    if (durationMs < 0) durationMs = 0;
    // Filled with the frame byte first, then the start is overwritten by the magic. Part frames
    // are dropped: 1010 ms gives 50 frames and 56 bytes, which clipDurationMs reports as 1000 ms.
    std::vector<uint8_t> bytes(kAmrMagicLen + size_t(durationMs / kAmrFrameMs), kAmrNoData);
    std::memcpy(bytes.data(), kAmrMagic, kAmrMagicLen);
    return writeAll(path, bytes);
}

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate)
{
    if (sampleRate <= 0) return false;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    b.reserve(kWavHeader + dataBytes);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes, so it is 44 - 8 = 36 plus the data. 800
    // samples are 1600 data bytes and give 1636.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, uint32_t(sampleRate));
    // Bytes per second: one channel of two bytes per sample. clipDurationMs divides by this field.
    put32(b, uint32_t(sampleRate) * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    for (int16_t v : samples) put16(b, uint16_t(v));
    return writeAll(path, b);
}

bool writeSilentWav(const std::string& path, int64_t durationMs)
{
    if (durationMs < 0) durationMs = 0;
    return writeWav(path, std::vector<int16_t>(size_t(durationMs * kWavRate / 1000)), kWavRate);
}

std::optional<int64_t> clipDurationMs(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() >= kAmrMagicLen && std::memcmp(b.data(), kAmrMagic, kAmrMagicLen) == 0)
        return int64_t(b.size() - kAmrMagicLen) * kAmrFrameMs;
    if (b.size() >= kWavHeader && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0) {
        // Offset 28 is the byte rate. A file with 16000 data bytes at 16000 bytes per second gives
        // 16000 * 1000 / 16000 = 1000 ms; zero is refused because it would divide by zero.
        const uint32_t byteRate = get32(b, 28);
        if (byteRate == 0) return std::nullopt;
        return int64_t(b.size() - kWavHeader) * 1000 / byteRate;
    }
    return std::nullopt;
}

}  // namespace device
