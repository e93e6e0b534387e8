// A club's room list of 30 rooms with their seats filled from the replies, as the club layer gets
// them: the 208 page and the 211 seat pages through the club link's size checks into the table's
// data source, up to the shown lists (target: under 1 ms).
#include "club/ClubDataViewDelegate.h"
#include "framework/club/CGPClubInMission.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class Sink : public IGPClubMissionSink {
public:
    club::ClubDataViewDelegate source;
    void queryGameRoomlist(CMD_GP_S_ClubGameTableList* page) override
    {
        source.setTempRoomListData(*page);
        if (page->cbLastPage) source.setUpdateRoomListData();
    }
    void clubGameTableUserlist(CMD_GP_S_CLUBUSERLIST* page) override { source.setTableUserlist(*page); }
};

std::vector<uint8_t> roomPage()
{
    auto p = std::make_unique<CMD_GP_S_ClubGameTableList>();
    std::memset(p.get(), 0, sizeof *p);
    for (uint32_t i = 0; i < 30; ++i) {
        p->kTables[i].dwKindID = i % 2 ? 360 : 226;
        p->kTables[i].dwRoomNum = 100000 + i;
        p->kTables[i].wServerID = 1;
        p->kTables[i].kRule.dwKindID = p->kTables[i].dwKindID;
        p->kTables[i].kRule.dwRuleWord = 0x1104;
    }
    p->cbLastPage = 1;
    const auto* b = reinterpret_cast<const uint8_t*>(p.get());
    return std::vector<uint8_t>(b, b + sizeof *p);
}

// Up to five seated a room: 150 users over five pages, the last one marked.
std::vector<std::vector<uint8_t>> seatPages()
{
    std::vector<std::vector<uint8_t>> pages;
    auto p = std::make_unique<CMD_GP_S_CLUBUSERLIST>();
    for (uint32_t page = 0; page < 5; ++page) {
        std::memset(p.get(), 0, sizeof *p);
        for (uint32_t s = 0; s < 30; ++s) {
            const uint32_t n = page * 30 + s;
            p->kUsers[s].dwRoomNum = 100000 + n / 5;
            p->kUsers[s].dwUserID = 1000 + n;
            std::snprintf(p->kUsers[s].szHeadHttp, sizeof p->kUsers[s].szHeadHttp, "http://h/%u/0", n);
        }
        p->cbLastPage = page == 4 ? 1 : 0;
        const auto* b = reinterpret_cast<const uint8_t*>(p.get());
        pages.emplace_back(b, b + sizeof *p);
    }
    return pages;
}

void BM_RoomListOf30WithSeats(benchmark::State& state)
{
    CGPClubInMission mission("127.0.0.1", 1);
    Sink sink;
    mission.setMissionSink(&sink);
    const auto rooms = roomPage();
    const auto seats = seatPages();
    for (auto _ : state) {
        mission.receive(kit::PacketView{5, 208, rooms.data(), rooms.size()});
        for (const auto& p : seats) mission.receive(kit::PacketView{5, 211, p.data(), p.size()});
        benchmark::DoNotOptimize(sink.source.seated().data());
    }
    if (sink.source.rooms().size() != 30 || sink.source.seated().size() != 150) state.SkipWithError("lists not filled");
}
BENCHMARK(BM_RoomListOf30WithSeats)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
