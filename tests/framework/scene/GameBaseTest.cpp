/*
 * Drives a game table through its entry points, such as incoming messages, users entering and
 * leaving, the ready request and the leave button, and checks what reaches the fake link, the seat
 * counters and the dropped-message counter. A test takes its table from makeTable, points link_ at
 * users that live on its own stack, then calls the table as the client would. Seating depends on
 * the local user: others get no seat until he has entered. Notice tests also set the manual clock
 * and hand the table's notice a parsed reply, since the transport gives none.
 */
#include "TableFixture.h"

#include <rapidjson/document.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/services/Log.h"
#include "framework/log/FileLogger.h"
#include "kit/server/GV.h"
#include "tests/support/WaitUntil.h"

namespace tabletest {
namespace {

TEST_F(TableTest, DispatchRunsEveryHandlerOfTheSubInRegistrationOrder)
{
    TestTable& t = makeTable();
    std::vector<std::string> calls;
    // Makes a handler that records its name and the size it was given. The inner lambda copies
    // name, because the parameter is gone once handler returns, while calls is captured by
    // reference and must outlive each dispatch.
    auto handler = [&calls](std::string name) {
        return [&calls, name](void* data, int size) { calls.push_back(name + ":" + std::to_string(size)); };
    };
    t.addNetCB(5, nullptr, handler("a"), "a");
    t.addNetCB(7, nullptr, handler("b"), "b");
    t.addNetCB(5, nullptr, handler("c"), "c");

    struct Case {
        int sub;
        std::vector<std::string> expected;
    } cases[] = {{5, {"a:3", "c:3"}}, {7, {"b:3"}}, {9, {}}};
    uint8_t body[3] = {1, 2, 3};
    for (const Case& c : cases) {
        calls.clear();
        // The counter runs on over the cases, so each one compares the difference: 0 for subs 5
        // and 7, 1 for sub 9.
        const std::size_t before = kit::DroppedRecords::count();
        EXPECT_TRUE(t.OnEventGameMessage(c.sub, body, 3)) << c.sub;
        EXPECT_EQ(calls, c.expected) << c.sub;
        EXPECT_EQ(kit::DroppedRecords::count() - before, c.expected.empty() ? 1u : 0u) << "a sub nobody takes is counted";
    }
    EXPECT_EQ(kit::DroppedRecords::drops(), (std::vector<kit::DroppedRecords::Drop>{{200, 9, 3}}));
    // TearDown compares the total count with this, so the drop of sub 9 has to be declared or the
    // test fails there.
    expectedDrops_ = 1;
}

// The per-message and per-handler lines are trace lines: written at the trace level, never at the
// level the client runs at, and never on the console.
TEST_F(TableTest, DispatchTraceLinesOnlyAtTheTraceLevel)
{
    // mkdtemp writes the folder's name over the X characters, so the string must be writable and
    // end in them.
    std::string folder = (std::filesystem::temp_directory_path() / "qx-dispatch-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    TestTable& t = makeTable();
    t.addNetCB(5, nullptr, [](void*, int) {}, "OnSubPlay");
    struct Case {
        QX::FileLogger::Level level;
        bool written;
    } cases[] = {{QX::FileLogger::Level::Debug, false}, {QX::FileLogger::Level::Trace, true}};
    for (const Case& c : cases) {
        QX::FileLogger& logger = QX::FileLogger::instance();
        logger.setMainLoggerPath(folder + "/QXLog");
        logger.setLevel(c.level);
        ASSERT_TRUE(logger.start());
        engine::ScopedLogCapture console;
        uint8_t body[3] = {};
        t.OnEventGameMessage(5, body, 3);
        // The logger is stopped before the file is read, so the check sees the finished file.
        logger.stop();
        std::ifstream in(folder + "/QXLog/" + QX::FileLogger::kFileName);
        const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(file.find("GameMessage sub=5 size=3") != std::string::npos, c.written) << file;
        EXPECT_EQ(file.find("GameMessage sub=5 handler OnSubPlay") != std::string::npos, c.written) << file;
        EXPECT_EQ(console.count({"GameMessage"}), 0u);
        // Each level starts from a new logger instance and an empty folder; otherwise lines of one
        // round could be found in the file of the other.
        QX::FileLogger::destroyInstance();
        std::filesystem::remove_all(folder + "/QXLog");
    }
    std::filesystem::remove_all(folder);
}

// The first message runs outer alone, though it adds 64 handlers for the same sub while the
// dispatch is under way. The second message runs outer and those 64, and the further 64 that outer
// adds then have to wait again, so inner is 64 and not 128.
TEST_F(TableTest, HandlerAddedDuringDispatchRunsFromTheNextMessage)
{
    TestTable& t = makeTable();
    int outer = 0, inner = 0;
    t.addNetCB(3, nullptr, [&](void*, int) {
        ++outer;
        // Enough registrations to make any contiguous store move its entries.
        for (int i = 0; i < 64; ++i) t.addNetCB(3, nullptr, [&inner](void*, int) { ++inner; }, "inner");
    }, "outer");

    t.OnEventGameMessage(3, nullptr, 0);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 0);
    t.OnEventGameMessage(3, nullptr, 0);
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 64);
}

// The bit number is cut to a byte first: 260 is 4 modulo 256, so word 16 answers true. A byte
// value of 32 or more lies outside the word and answers false; 36 must not wrap round to bit 4,
// nor 32 to bit 0.
TEST_F(TableTest, OptionRuleTestsTheBitOfTheByte)
{
    TestTable& t = makeTable();
    struct Case {
        uint32_t word;
        int bit;
        bool expected;
    } cases[] = {{16, 4, true}, {16, 36, false}, {16, 260, true}, {16, 5, false}, {16, 0, false},
                 {0x80000000u, 31, true}, {0xFFFFFFFFu, 32, false}, {0xFFFFFFFFu, 255, false}};
    for (const Case& c : cases) {
        t.setOptionRule(c.word);
        EXPECT_EQ(t.HaveOptionRule(c.bit), c.expected) << c.word << " bit " << c.bit;
    }
}

TEST_F(TableTest, LocalUserSeatsTheTableUpToTheFirstEmptyChair)
{
    TestTable& t = makeTable();
    // The arguments are user id, table, chair and status. Ids 1 to 4 are at table 3, id 4 as an
    // onlooker, and id 5 is at table 8.
    FakeUser me(1, 3, 0), taken(2, 3, 2), first(3, 3, 0), lookon(4, 3, 5, kit::US_LOOKON), elsewhere(5, 8, 1);
    me.info_.wChairID = 0;
    first.info_.wChairID = 0;
    // Chair 0 holds `first`; chair 1 is empty; chair 2 is taken. The local user sits on chair 3.
    me.info_.wChairID = 3;
    link_.me = &me;
    link_.chairs = {{0, &first}, {2, &taken}, {3, &me}};

    // His entry also seats the users already there, walking the chairs from 0 until the link
    // answers null. Chair 1 is missing from the map, so first is seated and taken, on chair 2, is
    // not: two seats with his own.
    t.OnEventUserEnter(&me, false);
    ASSERT_NE(t.getSelfGamePlayer(), nullptr);
    EXPECT_EQ(t.getSelfChairID(), 3);
    EXPECT_EQ(t.players().size(), 2u);
    EXPECT_NE(t.getGamePlayerByUserItem(&first), nullptr);
    EXPECT_EQ(t.getGamePlayerByUserItem(&taken), nullptr);
    EXPECT_EQ(t.localEnters, 1);
    // The local user, id 1, is asked about first, then id 3 from chair 0.
    EXPECT_EQ(t.infoRequests, (std::vector<int>{1, 3}));

    t.OnEventUserEnter(&lookon, true);
    t.OnEventUserEnter(&elsewhere, false);
    EXPECT_EQ(t.players().size(), 2u) << "looking on or at another table: no seat";

    // An enter event of his own seats the user whom the walk did not reach.
    t.OnEventUserEnter(&taken, false);
    EXPECT_EQ(t.players().size(), 3u);
    EXPECT_EQ(t.GetOtherUserID(), (std::vector<uint32_t>{3, 2}));

    // Entering again only asks for the account information.
    t.OnEventUserEnter(&taken, false);
    EXPECT_EQ(t.players().size(), 3u);
    EXPECT_EQ(t.infoRequests.back(), 2);
}

// link_.me is set, but the table has not had the local user's enter event, and that is what
// counts. 0 is also the number of a real chair, so the answer of getSelfChairID alone does not
// show that he is unseated.
TEST_F(TableTest, OtherUserBeforeTheLocalUserGetsNoSeat)
{
    TestTable& t = makeTable();
    FakeUser me(1, 3, 0), other(2, 3, 1);
    link_.me = &me;
    t.OnEventUserEnter(&other, false);
    EXPECT_TRUE(t.players().empty());
    EXPECT_EQ(t.getSelfChairID(), 0);
}

// The stranger had no seat, yet his leave still reaches LocalPlayerLeave while the two seats stay.
// The hook therefore counts leave events, 1, 2 and 3, and not seats given up.
TEST_F(TableTest, EveryLeaveEndsWithLocalPlayerLeave)
{
    TestTable& t = makeTable();
    FakeUser me(1, 3, 0), other(2, 3, 1), stranger(9, 3, 2);
    link_.me = &me;
    t.OnEventUserEnter(&me, false);
    t.OnEventUserEnter(&other, false);
    ASSERT_EQ(t.players().size(), 2u);

    t.OnEventUserLeave(&stranger, false);
    EXPECT_EQ(t.localLeaves, 1);
    EXPECT_EQ(t.players().size(), 2u);

    t.OnEventUserLeave(&other, false);
    EXPECT_EQ(t.localLeaves, 2);
    EXPECT_EQ(t.getGamePlayerByUserItem(&other), nullptr);
    EXPECT_EQ(gLives.destroyed, 1) << "the base destroys a seat that has left";

    t.OnEventUserLeave(&me, false);
    EXPECT_EQ(t.localLeaves, 3);
    EXPECT_EQ(t.getSelfGamePlayer(), nullptr);
    EXPECT_TRUE(t.players().empty());
}

// Whether the table destroys its seats as they leave or keeps them for the next round, each seat is
// destroyed exactly once (checked in TearDown, and by the address sanitizer).
class SeatLifeTest : public TableTest, public ::testing::WithParamInterface<bool> {};

// Each round seats three: me and, from the link's chairs, a, then b by his own event. b leaves by
// event and ExitGame clears the other two. A keeping table must end with three seats made in
// total. That works because CreatePlayer hands out a kept seat whose user item is null, so the
// user has to be detached when a seat leaves.
TEST_P(SeatLifeTest, SeatsLiveOnceOverRounds)
{
    TestTable& t = makeTable(GetParam());
    FakeUser me(1, 3, 0), a(2, 3, 1), b(3, 3, 2);
    link_.me = &me;
    link_.chairs = {{0, &me}, {1, &a}};
    for (int round = 0; round < 3; ++round) {
        t.OnEventUserEnter(&me, false);
        t.OnEventUserEnter(&b, false);
        EXPECT_EQ(t.players().size(), 3u) << round;
        t.OnEventUserLeave(&b, false);
        t.ExitGame();
        EXPECT_TRUE(t.players().empty()) << round;
        EXPECT_EQ(t.getSelfGamePlayer(), nullptr);
    }
    EXPECT_EQ(accountRefreshes_, 3);
    EXPECT_EQ(link_.standUps, 3);
    if (GetParam()) {
        EXPECT_EQ(gLives.made, 3) << "a keeping table reuses its seats";
    } else {
        EXPECT_EQ(gLives.destroyed, gLives.made);
    }
    // The table is released while me, a and b still exist; by TearDown they would be gone.
    table_.reset();
}

// false runs the destroying table and true the keeping one, through makeTable's keepSeats.
INSTANTIATE_TEST_SUITE_P(DestroyingAndKeepingTables, SeatLifeTest, ::testing::Values(false, true));

TEST_F(TableTest, AccountReplyFillsTheUserRecordWithinItsFields)
{
    TestTable& t = makeTable();
    FakeUser me(1, 3, 0);
    link_.me = &me;
    t.OnEventUserEnter(&me, false);
    // Both texts are longer than their fields: 40 characters must come back as 31 and 300 as 255,
    // one place being kept for the terminator.
    std::string ip(40, '9');
    std::string head(300, 'h');
    t.onGPAccountInfoHttpIP(1, ip, head);
    EXPECT_EQ(std::string(me.info_.szIP), std::string(31, '9'));
    EXPECT_EQ(std::string(me.info_.szHeadHttp), std::string(255, 'h'));
    t.onGPAccountInfoHttpIP(77, "1.2.3.4", "x");  // no seat: ignored
}

// --- ready and the urgent-notice gate --------------------------------------------------------------

int64_t epochOf(int y, int m, int d, int hh, int mm, int ss)
{
    // Days from 1970-01-01 of a proleptic Gregorian date.
    y -= m <= 2;
    // The line above moved January and February to the year before, so years start in March and a
    // leap day comes last. An era is 400 years, or 146097 days; taking 399 from a negative year
    // makes the division round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, counted from 0: 27 December gives (153 * 9 + 2) / 5 + 27 - 1 =
    // 275 + 26 = 301.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 2026-12-27 era is 5 and doe
    // is 9797, so the day is 730485 + 9797 - 719468 = 20814. No time zone is applied.
    return (era * 146097 + doe - 719468) * 86400 + hh * 3600 + mm * 60 + ss;
}

// Takes the place of the web service: parses the text and passes it straight to the notice on the
// test's own thread, so its effect can be checked as soon as feed returns.
void feed(GameNotice* notice, const std::string& json)
{
    rapidjson::Document d;
    d.Parse(json.c_str());
    notice->onNoticeReply(d);
}

// Builds a reply with a plain entry first and the timed one second; the # is where the notice puts
// the minutes. Callers write the times as year-month-day-hour-minute-second, joined by dashes.
std::string replyWith(const std::string& urgentStart, const std::string& urgentEnd)
{
    return R"({"Message":[{"status":"1","content":"plain"},{"status":"1","content":"closing in # min","StartTime":")" +
           urgentStart + R"(","EndTime":")" + urgentEnd + R"("}]})";
}

// With me set the fake link would record a ready, so a count of 0 shows that the table held it
// back. A loaded notice that has had no reply lets ready through, and ExitGame takes the notice
// away, which stops ready again.
TEST_F(TableTest, ReadyWithoutANoticeSendsNothing)
{
    TestTable& t = makeTable();
    FakeUser me(1, 3, 0);
    link_.me = &me;
    t.sendReady();
    EXPECT_EQ(link_.count(100, 2), 0u);

    t.LoadEmergencyAnnouncement();
    t.sendReady();
    EXPECT_EQ(link_.count(100, 2), 1u);

    t.ExitGame();
    EXPECT_EQ(t.getNotice(), nullptr);
    t.sendReady();
    EXPECT_EQ(link_.count(100, 2), 1u);
}

// The banner shows the minutes left plus one: at 12:25 with the end at 12:30 it says 6, and at the
// end second it says 1. Inside the window ready is still sent ten minutes before the end, with an
// interval of 180, and held back at five minutes, with an interval of 30. A window that is over,
// spans two days, lies on another day or has five fields instead of six gives no banner, interval
// 0 and a free ready.
TEST_F(TableTest, UrgentNoticeGateOnTheLocalClock)
{
    struct Case {
        const char* name;
        int hh, mm, ss;
        const char* start;
        const char* end;
        bool readySent;
        float interval;
        const char* banner;
    } cases[] = {
        {"five minutes before the end", 12, 25, 0, "2026-12-27-12-00-00", "2026-12-27-12-30-00", false, 30, "closing in 6 min"},
        {"ten minutes before the end", 12, 20, 0, "2026-12-27-12-00-00", "2026-12-27-12-30-00", true, 180, "closing in 11 min"},
        {"at the end second", 12, 30, 0, "2026-12-27-12-00-00", "2026-12-27-12-30-00", false, 30, "closing in 1 min"},
        {"one second after the end", 12, 30, 1, "2026-12-27-12-00-00", "2026-12-27-12-30-00", true, 0, ""},
        {"window over two days", 12, 25, 0, "2026-12-26-12-00-00", "2026-12-27-12-30-00", true, 0, ""},
        {"another day", 12, 25, 0, "2026-12-28-12-00-00", "2026-12-28-12-30-00", true, 0, ""},
        {"too few fields", 12, 25, 0, "2026-12-27-12-00", "2026-12-27-12-30", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning to link_ clears the records of the last case but keeps the object's address,
        // which SetUp gave to GameLink::setCurrent.
        link_ = FakeLink{};
        FakeUser me(1, 3, 0);
        link_.me = &me;
        TestTable& t = makeTable();
        // The clock is set before the reply goes in, so the window is judged at the time of the
        // case.
        clock_->setWallSeconds(static_cast<double>(epochOf(2026, 12, 27, c.hh, c.mm, c.ss)));
        t.LoadEmergencyAnnouncement();
        ASSERT_NE(t.getNotice(), nullptr);
        feed(t.getNotice(), replyWith(c.start, c.end));
        t.sendReady();
        EXPECT_EQ(link_.count(100, 2), c.readySent ? 1u : 0u);
        EXPECT_EQ(t.getNotice()->refreshInterval(), c.interval);
        EXPECT_EQ(t.getNotice()->urgentText(), c.banner);
        // me is local to this pass of the loop, so the table goes before he does.
        table_.reset();
    }
}

// None of these replies yields an urgent window: one entry alone, a Message that is not an array,
// a root that is not an object, and entries with wrong types. After each of them one more ready
// must get through, hence ++sent.
TEST_F(TableTest, NoticeReplyOfOneEntryOrWrongShapeLeavesReadyAlone)
{
    const char* replies[] = {R"({"Message":[{"status":"1","content":"plain"}]})", R"({"Message":{}})", R"([1,2])",
                             R"({"Message":[1,{"status":5,"content":"x","StartTime":7}]})"};
    FakeUser me(1, 3, 0);
    link_.me = &me;
    TestTable& t = makeTable();
    clock_->setWallSeconds(static_cast<double>(epochOf(2026, 12, 27, 12, 25, 0)));
    t.LoadEmergencyAnnouncement();
    std::size_t sent = 0;
    for (const char* reply : replies) {
        feed(t.getNotice(), reply);
        t.sendReady();
        EXPECT_EQ(link_.count(100, 2), ++sent) << reply;
        EXPECT_FALSE(t.getNotice()->ComparativeTime()) << reply;
    }
}

TEST_F(TableTest, NoticeAsksForTheTablesKind)
{
    TestTable& t = makeTable();
    // Waits until some started URL ends in the query for this kind. It has to poll because the
    // request starts on another thread, and it compares the tail so that the host does not matter.
    auto asked = [&](int kind) {
        const std::string end = "/advert/advertInfo.aspx?MessageType=1&GameID=" + std::to_string(kind);
        return testsupport::waitUntil([&] {
            for (const auto& url : transport_->started())
                if (url.size() >= end.size() && url.compare(url.size() - end.size(), end.size(), end) == 0) return true;
            return false;
        });
    };
    GV::init(415, 3, 1, "zipai");
    t.LoadEmergencyAnnouncement();
    EXPECT_EQ(t.getNotice()->gameId(), 415);
    EXPECT_TRUE(asked(415));
    GV::init(217, 4, 1, "510k");  // a reload asks again, for the kind the table has now
    t.LoadEmergencyAnnouncement();
    EXPECT_EQ(t.getNotice()->gameId(), 217);
    EXPECT_TRUE(asked(217));
    std::size_t notices = 0;
    // The cast gives null for children of other types, so the sum is the number of notices among
    // the children.
    for (const auto& child : t.getChildren()) notices += dynamic_cast<GameNotice*>(child.get()) != nullptr;
    EXPECT_EQ(notices, 1u) << "the old notice is removed";
    // GV is shared by the whole process, so the kind is set back for the tests that follow.
    GV::init(0, 0, 0, "");
}

// Outside a game the key is not taken, and the table does not leave on its own, as the unchanged
// refresh count shows.
TEST_F(TableTest, BackKeyIsTakenOnlyInGame)
{
    TestTable& t = makeTable();
    EXPECT_FALSE(t.BackKey());
    EXPECT_EQ(accountRefreshes_, 0);
    t.inGame = true;
    EXPECT_TRUE(t.BackKey());
}

// Both presses call standUp, which gives 2 at the end. Without a link the account refresh, the
// sign of a finished leave here, comes at once; with one the count stays at 1.
TEST_F(TableTest, LeaveButtonWithoutConnectionLeavesAtOnce)
{
    TestTable& t = makeTable();
    link_.present = false;
    t.Button_ExitGameBase(nullptr);
    EXPECT_EQ(accountRefreshes_, 1);
    link_.present = true;
    t.Button_ExitGameBase(nullptr);
    EXPECT_EQ(accountRefreshes_, 1) << "with a connection the leave comes back from the server";
    EXPECT_EQ(link_.standUps, 2);
}

}  // namespace
}  // namespace tabletest
