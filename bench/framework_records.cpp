// Reading the record screen's list reply: 50 rooms of 4 seats with 8 deals each, as the login server
// sends it, and writing the same list.
#include "framework/records/PrivateRandRecord.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the same list for the same arguments, so the read and write benchmarks work on equal
// data. Deals are nested in their room, and rooms are appended in order of r.
tagPrivateRandTotalRecordList makeList(int rooms, int deals)
{
    tagPrivateRandTotalRecordList list;
    for (int r = 0; r < rooms; ++r) {
        tagPrivateRandTotalRecordEX room;
        room.dwShowPicture = 1;
        room.iRoomNum = 100000 + r;
        room.kUserID = {10001, 10002, 10003, 10004};
        room.kNickName = {"player one", "player two", "player three", "player four"};
        room.kSeatValue = {0, 1, 2, 3};
        // Set before the deal loop, because each deal copies the room's time.
        room.kPlayTime = systemtime{2026, 12, 0, 27, 14, 30, 5, 0};
        for (int d = 0; d < deals; ++d) {
            tagPrivateRandRecordChildEX deal;
            deal.iDealValue = d;
            // Distinct across rooms while deals stays at or below 100: room 49, deal 7 gives 4907.
            deal.iRecordChildID = r * 100 + d;
            deal.kSeatValue = {0, 1, 2, 3};
            deal.kPlayTime = room.kPlayTime;
            deal.kText = "deal";
            deal.dwKindID = 389;
            deal.kScore = {2.0, -1.0, -1.0, 0.0};
            room.kRecordChild.push_back(deal);
        }
        room.iRecordID = r;
        room.kText = "room";
        room.dwKindID = 389;
        // Totals of eight deals: 8 * 2.0 = 16 and 8 * -1.0 = -8. They are fixed, so another deal
        // count needs other totals here.
        room.kAllScore = {16.0, -8.0, -8.0, 0.0};
        list.kList.push_back(room);
    }
    return list;
}

// Passing true makes StreamValue write the list into s; the bytes are copied out before s is
// destroyed.
std::vector<uint8_t> encode(tagPrivateRandTotalRecordList list)
{
    datastream s;
    list.StreamValue(s, true);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

void BM_ReadRoomList50x8(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = encode(makeList(50, 8));
    for (auto _ : state) {
        // A fresh list each pass keeps earlier rooms out, so its construction and destruction are
        // timed too.
        tagPrivateRandTotalRecordList list;
        bool ok = records::DecodeTotalRecordList(bytes.data(), static_cast<int>(bytes.size()), list);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(list.kList.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReadRoomList50x8);

void BM_WriteRoomList50x8(benchmark::State& state)
{
    tagPrivateRandTotalRecordList list = makeList(50, 8);
    for (auto _ : state) {
        // A new stream each pass starts empty, so its buffer growth counts in the time, while
        // building the list does not.
        datastream s;
        list.StreamValue(s, true);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_WriteRoomList50x8);

}  // namespace

BENCHMARK_MAIN();
