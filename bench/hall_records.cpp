// The record screen's room list on the booted client (headless, manual clock): 50 rooms of 8 deals
// each read into rows and shown, one answer an iteration. Budget: under 5 ms an answer (counter
// budget_ratio: the time an answer over 5 ms).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Main/AppDelegate.h"
#include "Main/QXScenceManager.h"
#include "engine/core/Engine.h"
#include "engine/image/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneLookups.h"
#include "engine/ui/ListView.h"
#include "framework/account/UserInfo.h"
#include "framework/records/PrivateRandRecord.h"
#include "hall/QXGameRecord.h"
#include "hall/QXHomeScence.h"
#include "kit/util/GbkText.h"
#include "tests/support/ClientState.h"

namespace {

// Times how long the record screen takes to take in one list answer, with and without the frame
// that follows. main builds a single Client, which boots the app in a temporary folder, opens the
// screen and sets ok as its last step. Both benchmarks reach it through g_client and stop with an
// error if ok is false. Each then hands one prepared list to the screen over and over, so from the
// second iteration on the screen already holds an earlier answer.
constexpr double kFrame = 1.0 / 60;
constexpr double kBudgetSeconds = 0.005;

struct Client {
    Client()
    {
        // An unset or empty QX_RESOURCES falls back to "resources", relative to the working
        // directory.
        const char* env = std::getenv("QX_RESOURCES");
        const std::string resources = env && *env ? env : "resources";
        folder = (std::filesystem::temp_directory_path() / "qx-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so folder holds the real path from here on. This and
        // the other early return leave ok false.
        if (!mkdtemp(folder.data())) return;
        QXScenceManager::setExitHandler([](int) {});
        engine::RuntimeConfig cfg;
        cfg.resourceRoot = resources;
        cfg.writablePath = folder + "/";
        cfg.manualClock = true;
        runtime = std::make_unique<engine::Runtime>(cfg);
        if (!runtime->launch(app) || !QXScenceManager::Instance()) return;
        QXScenceManager::Instance()->InHomeScence();
        QXGameRecord::Instance()->Button_zhanji();
        QXGameRecord::Instance()->mission().stop();
        QXScenceManager::Instance()->hideLoadingView();
        // With the manual clock these 60 frames make up one second of client time before
        // visibility is checked.
        for (int i = 0; i < 60; ++i) runtime->frame(kFrame);
        ok = QXGameRecord::Instance()->isVisible();
    }
    ~Client()
    {
        // The runtime goes first, while the app it launched and the folder it writes to still
        // exist.
        runtime.reset();
        testsupport::resetClientState();
        // With an error_code a failed removal is reported instead of thrown; an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    AppDelegate app;
    std::unique_ptr<engine::Runtime> runtime;
    bool ok = false;
};

// Set by main before the benchmarks run and deleted after them; they dereference it without a null
// check.
Client* g_client = nullptr;

tagPrivateRandTotalRecordList fiftyRooms(uint32_t self)
{
    tagPrivateRandTotalRecordList list;
    for (int i = 0; i < 50; ++i) {
        tagPrivateRandTotalRecordEX r;
        r.dwShowPicture = 1;
        r.iRoomNum = 100000 + i;
        r.iRecordID = 500 + i;
        r.dwKindID = 360;
        r.kUserID = {int(self), 20001, 20002, 20003};
        // The literals are UTF-8 and the record carries GBK, so each name is converted.
        for (const char* n : {"我自己", "张三", "李四", "王五"}) r.kNickName.push_back(utility::u8_a(n));
        r.kSeatValue.assign(4, 1);
        r.kAllScore = {12, -4, -4, -4};
        for (int j = 0; j < 8; ++j) {
            tagPrivateRandRecordChildEX d;
            d.iDealValue = j + 1;
            // Ten ids are set aside per room: record 500 gets 5000 to 5007 and record 501 starts
            // at 5010, so no two deals share one.
            d.iRecordChildID = (500 + i) * 10 + j;
            d.dwKindID = 360;
            d.kScore = {3, -1, -1, -1};
            r.kRecordChild.push_back(d);
        }
        list.kList.push_back(r);
    }
    return list;
}

void BM_RoomListOfFiftyRooms(benchmark::State& state)
{
    Client& c = *g_client;
    if (!c.ok) {
        state.SkipWithError("the record screen did not open");
        return;
    }
    QXGameRecord* r = QXGameRecord::Instance();
    tagPrivateRandTotalRecordList list = fiftyRooms(UserInfo::Instance()->getUserID());
    // Wall time is summed by hand because budget_ratio is worked out here: 0.25 s over 100
    // iterations is 2.5 ms each, a ratio of 0.5.
    double spent = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        r->onGPBackGameRecordList(&list);
        c.runtime->frame(kFrame);
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // If the list is not a ListView the cast gives null and the counter reads 0.
    auto* rows = dynamic_cast<engine::ui::ListView*>(r->roomList());
    state.counters["rows"] = rows ? double(rows->getItems().size()) : 0;
    state.counters["budget_ratio"] = spent / double(state.iterations()) / kBudgetSeconds;
    // How much of the screen the last answer's frame drew again.
    long long area = 0;
    // Areas are simply added, so overlapping boxes would count twice.
    for (const engine::ScreenBox& box : c.runtime->renderer().lastDamage()) area += box.area();
    const engine::Image& shown = c.runtime->renderer().canvas().image();
    state.counters["damage_share"] = double(area) / (double(shown.width()) * shown.height());
}
BENCHMARK(BM_RoomListOfFiftyRooms)->Unit(benchmark::kMillisecond);

// The rows alone, without the frame that shows them.
void BM_RoomListRowsOnly(benchmark::State& state)
{
    Client& c = *g_client;
    if (!c.ok) {
        state.SkipWithError("the record screen did not open");
        return;
    }
    QXGameRecord* r = QXGameRecord::Instance();
    tagPrivateRandTotalRecordList list = fiftyRooms(UserInfo::Instance()->getUserID());
    for (auto _ : state) r->onGPBackGameRecordList(&list);
    // Runs after the loop, so its cost stays out of the measured time.
    c.runtime->frame(kFrame);
}
BENCHMARK(BM_RoomListRowsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN because the client has to exist before the run and be torn
// down after it. A mistyped flag returns 1 before anything is booted.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    g_client = new Client;
    benchmark::RunSpecifiedBenchmarks();
    delete g_client;
    benchmark::Shutdown();
    return 0;
}
