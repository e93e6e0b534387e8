// Reads the stored records and a scripted mix of stream reads from arbitrary bytes. A record read from
// any bytes must write and read back to the same bytes, and no read may pass the end (the sanitizers).
#include "framework/records/PrivateRandRecord.h"

#include <cstdlib>

namespace {

template <typename R>
void roundTrip(const uint8_t* data, std::size_t size)
{
    datastream in(data, static_cast<int>(size));
    R first;
    first.StreamValue(in, false);
    datastream once;
    first.StreamValue(once, true);
    datastream copy(once.data(), static_cast<int>(once.size()));
    R second;
    second.StreamValue(copy, false);
    if (copy.failed() || !copy.empty()) std::abort();
    datastream twice;
    second.StreamValue(twice, true);
    if (!(twice == once)) std::abort();
}

void scripted(const uint8_t* data, std::size_t size)
{
    // The first half says which read comes next, the second half is the stream.
    std::size_t ops = size / 2;
    datastream s(data + ops, static_cast<int>(size - ops));
    std::string text;
    std::vector<int> ints;
    std::vector<std::string> texts;
    std::vector<double> doubles;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < ops; ++i) {
        std::size_t before = s.size();
        int iv;
        long long lv;
        uint8_t block[16];
        switch (data[i] % 9) {
        case 0: s.pop(iv); break;
        case 1: s.popValue(lv); break;
        case 2: s.popValue(text); break;
        case 3: s.popValue(ints); break;
        case 4: s.popValue(texts); break;
        case 5: s.popValue(doubles); break;
        case 6: s.popValue(bytes); break;
        case 7: s.popValue(block, data[i] % 17); break;
        default: s.popSize(data[i] % 7 - 2); break;
        }
        if (s.size() > before) std::abort();
    }
    if (text.size() > size || ints.size() > size || bytes.size() > size || texts.size() > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t* body = data + 1;
    std::size_t n = size - 1;
    switch (data[0] % 5) {
    case 0: roundTrip<tagPrivateRandTotalRecordList>(body, n); break;
    case 1: roundTrip<tagPrivateRandTotalRecordEX>(body, n); break;
    case 2: roundTrip<tagPrivateRandRecordChildEX>(body, n); break;
    case 3: roundTrip<tagPrivateRandRecordChild>(body, n); break;
    default: scripted(body, n); break;
    }
    return 0;
}
