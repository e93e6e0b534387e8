// The record screen's rules before any widget: score and time texts, game pictures, where a row's
// names sit, the niuniu compaction and the fold state of the niuniu deals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hall/GameRecordTexts.h"

namespace {

using hall::RecordFolds;

TEST(RecordTexts, ScoreText)
{
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {12.5, "+12.50"},   {-3, "-   3"},  {0, "   0"},     {5, "+   5"},    {-0.5, "-0.50"},
        {0.25, "+0.25"},    {12345, "+12345"}, {-0.001, "   0"}, {0.004, "   0"}, {100, "+ 100"},
        {-12.75, "-12.75"}, {0.29, "+0.29"},  // 0.29 x 100 is 28.999...: cents all the same
        {std::numeric_limits<double>::quiet_NaN(), "   0"}, {std::numeric_limits<double>::infinity(), "   0"},
    };
    for (const Case& c : cases) EXPECT_EQ(hall::recordScoreText(c.v), c.text) << c.v;
    // A value past every integer type is still formatted, not truncated into one.
    EXPECT_EQ(hall::recordScoreText(1e300).substr(0, 2), "+1");
}

TEST(RecordTexts, NiuniuScoreLeadsWithTheSignCellOnly)
{
    EXPECT_EQ(hall::niuniuScoreText(4), "/4");
    EXPECT_EQ(hall::niuniuScoreText(-3), ".3");
    EXPECT_EQ(hall::niuniuScoreText(0), ".0");
    EXPECT_EQ(hall::niuniuScoreText(2.5), "/2.50");
}

TEST(RecordTexts, TimeTextPadsEveryFieldButTheYear)
{
    systemtime t;
    t.wYear = 2024, t.wMonth = 5, t.wDay = 1, t.wHour = 9, t.wMinute = 5, t.wSecond = 3;
    EXPECT_EQ(hall::recordTimeText(t), "2024- 5- 1\n 9: 5: 3");
    t.wMonth = 12, t.wDay = 31, t.wHour = 23, t.wMinute = 59, t.wSecond = 58;
    EXPECT_EQ(hall::recordTimeText(t), "2024-12-31\n23:59:58");
}

TEST(RecordTexts, GamePictureOfEveryTabAndOfAnyOtherKind)
{
    const char* byTab[hall::kRecordTabs] = {"tongyong510K", "hsmj", "2renhsmj", "3renhsmj", "yxmj", "dayemj", "4rendg", "3rendg",
                                            "zipai",        "ddz",  "gdy",      "pdk",      "2renyxmj", "3renyxmj", "dayezipai", "niuniu"};
    for (int i = 0; i < hall::kRecordTabs; ++i)
        EXPECT_EQ(hall::recordGamePicture(hall::kRecordTabKinds[std::size_t(i)]), std::string("club/clubDetail/") + byTab[i] + ".png") << i;
    EXPECT_EQ(hall::recordGamePicture(0), "club/clubDetail/dayezipai.png");
}

TEST(RecordTexts, NamesMoveDownForThreeAndTwoSeats)
{
    EXPECT_EQ(hall::recordSeatDrop(4), 0);
    EXPECT_EQ(hall::recordSeatDrop(3), 30);
    EXPECT_EQ(hall::recordSeatDrop(2), 40);
    EXPECT_EQ(hall::recordSeatDrop(5), 0);
    EXPECT_EQ(hall::recordSeatDrop(1), 0);
}

TEST(RecordTexts, NiuniuSeatsMoveToTheFrontWithTheirFields)
{
    tagPrivateRandTotalRecordEX r;
    r.kUserID = {0, 11, 0, 0, 22, 33};
    r.kNickName = {"", "a", "", "", "b", "c"};
    r.kSeatValue = {0, 1, 0, 0, 2, 3};
    r.kAllScore = {0, 5, 0, 0, -2, -3};
    hall::compactNiuniuSeats(r);
    EXPECT_EQ(r.kUserID, (std::vector<int>{11, 22, 33, 0, 0, 0}));
    EXPECT_EQ(r.kNickName, (std::vector<std::string>{"a", "b", "c", "", "", ""}));
    EXPECT_EQ(r.kSeatValue, (std::vector<int>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(r.kAllScore, (std::vector<double>{5, -2, -3, 0, 0, 0}));

    // Short vectors are filled first: a seat never takes another seat's name or score.
    tagPrivateRandTotalRecordEX shortRecord;
    shortRecord.kUserID = {0, 7};
    shortRecord.kNickName = {"x"};
    shortRecord.kAllScore = {1, 2, 3};
    hall::compactNiuniuSeats(shortRecord);
    EXPECT_EQ(shortRecord.kUserID, (std::vector<int>{7, 0, 0}));
    EXPECT_EQ(shortRecord.kNickName, (std::vector<std::string>{"", "x", ""}));
    EXPECT_EQ(shortRecord.kAllScore, (std::vector<double>{2, 1, 3}));
    EXPECT_EQ(shortRecord.kSeatValue, (std::vector<int>{0, 0, 0}));
}

TEST(RecordTexts, NiuniuDealScoresMoveOnlyWhenOnePassesTheNamedSeats)
{
    struct Case {
        std::vector<double> scores;
        std::size_t named;
        std::vector<double> after;
    };
    const Case cases[] = {
        {{0, 4, -2, 0, 1, -3}, 4, {4, -2, 1, -3, 0, 0}},
        {{4, 0, -4, 0, 0, 0}, 3, {4, 0, -4, 0, 0, 0}},  // all within the named seats: as they are
        {{0, 0, 0, 0, 0, 0, 9}, 2, {0, 0, 0, 0, 0, 0, 9}},  // the seventh is not looked at
        {{0, 5}, 1, {5, 0}},
        {{}, 3, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> s = c.scores;
        hall::compactNiuniuDealScores(s, c.named);
        EXPECT_EQ(s, c.after);
    }
}

TEST(RecordFolds, UnfoldFoldAndTheOneDetailUnderWay)
{
    RecordFolds f;
    f.reset(4);
    EXPECT_EQ(f.position(3), 3);
    EXPECT_EQ(f.click(1), RecordFolds::Click::Unfold);
    EXPECT_TRUE(f.pending());
    EXPECT_EQ(f.pendingPosition(), 1);
    // Another deal before the detail came: refused; the same one: nothing to do yet.
    EXPECT_EQ(f.click(2), RecordFolds::Click::Busy);
    EXPECT_EQ(f.click(1), RecordFolds::Click::Wait);
    f.arrived(true);
    EXPECT_FALSE(f.pending());
    // The detail under deal 1 pushes the rows below it down by one.
    EXPECT_EQ(f.position(0), 0);
    EXPECT_EQ(f.position(1), 1);
    EXPECT_EQ(f.position(2), 3);
    EXPECT_EQ(f.click(3), RecordFolds::Click::Unfold);
    EXPECT_EQ(f.pendingPosition(), 4);
    f.arrived(true);
    EXPECT_EQ(f.click(1), RecordFolds::Click::FoldAndRemove);
    EXPECT_EQ(f.position(3), 3);
    EXPECT_FALSE(f.expanded(1));
    EXPECT_TRUE(f.expanded(3));
}

TEST(RecordFolds, ADetailNoTableShowedNeverTakesARowAway)
{
    RecordFolds f;
    f.reset(3);
    ASSERT_EQ(f.click(0), RecordFolds::Click::Unfold);
    f.arrived(false);  // no niuniu table put anything in the list
    EXPECT_EQ(f.position(2), 2);
    EXPECT_EQ(f.click(0), RecordFolds::Click::Fold);
    EXPECT_EQ(f.click(5), RecordFolds::Click::Wait);  // no such deal
    f.reset(3);
    EXPECT_FALSE(f.expanded(0));
}

}  // namespace
