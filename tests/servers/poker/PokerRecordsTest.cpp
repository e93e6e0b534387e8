// Damaged records at the poker tables: counts past their arrays, chairs outside the seats, vectors
// that announce more than they carry. Nothing is read past its bounds and the tables stay in range.
#include "games/poker/doudizhu/DDZProtocol.h"
#include "games/poker/doudizhu/DDZTableModel.h"
#include "games/poker/paodekuai/PDKProtocol.h"
#include "games/poker/paodekuai/PDKTableModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Le(std::initializer_list<std::pair<uint64_t, int>> fields)
{
    std::vector<uint8_t> out;
    for (auto [v, n] : fields)
        for (int i = 0; i < n; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}

TEST(DDZRecords, APlayCountOf255IsCutToTwenty)
{
    std::vector<uint8_t> b(DDZ::kPlaySize, 0);
    b[0] = 255;
    b[1] = 1;  // next chair 1
    b[3] = 0;  // player 0
    for (int i = 0; i < 40; ++i) b[5 + i] = uint8_t(0x01 + i % 13);
    b[45] = 1;
    auto p = DDZ::DecodePlay(b.data(), b.size());
    ASSERT_TRUE(p);
    EXPECT_LE(p->cards.size(), 20u);
    EXPECT_LE(p->shown.size(), 20u);
    // At the table: the count of the seat never goes below 0, the table's play stays within 20.
    DDZGameLogic logic;
    DDZ::DDZTableModel t([](uint16_t, const std::vector<uint8_t>&) {}, logic);
    t.EnterRoom(0);
    t.SetLocalChair(0);
    t.OnGameMessage(DDZ::SUB_S_OUT_CARD, b.data(), b.size());
    EXPECT_LE(t.lastPlayOf(0).cards.size(), 20u);
    EXPECT_GE(t.cardCount(0), 0);
    // A chair outside the seats plays for nobody.
    b[3] = 7;
    auto q = DDZ::DecodePlay(b.data(), b.size());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->player, DDZ::kNoChair);
    // A record of another size is dropped.
    EXPECT_FALSE(DDZ::DecodePlay(b.data(), b.size() - 1));
}

TEST(DDZRecords, TheCallAndRobRecords)
{
    EXPECT_EQ(DDZ::EncodeCall(true), (std::vector<uint8_t>{1}));
    EXPECT_EQ(DDZ::EncodeCall(false), (std::vector<uint8_t>{255}));
    EXPECT_EQ(DDZ::EncodeRob(true, 2), (std::vector<uint8_t>{1, 2, 0, 1, 0, 0, 0}));
    EXPECT_EQ(DDZ::EncodeRob(false, 0x0102), (std::vector<uint8_t>{0, 2, 1, 1, 0, 0, 0}));
}

TEST(PDKRecords, CountsPastTheBytesAndChairsPastTheSeats)
{
    struct Case {
        const char* what;
        uint16_t sub;
        std::vector<uint8_t> bytes;
    };
    const uint64_t huge = 0xFFFFFFFFu;
    const Case cases[] = {
        {"start with a card count of 2^32-1", 101, Le({{0, 2}, {0, 2}, {0, 2}, {huge, 4}, {0x0305, 2}})},
        {"play with a bomb vector of 2^32-1", 102, Le({{1, 2}, {0, 2}, {0, 1}, {huge, 4}, {1, 1}})},
        {"play with a card vector of 2^32-1", 102, Le({{1, 2}, {2, 2}, {0, 1}, {3, 4}, {0, 3}, {huge, 4}, {0x05, 1}})},
        {"play by chair 9", 102, Le({{1, 2}, {9, 2}, {0, 1}, {3, 4}, {0, 3}, {1, 4}, {0x05, 1}})},
        {"pass of chair 0xFFFF, bombs of 2^32-1", 103, Le({{1, 1}, {0xFFFF, 2}, {1, 2}, {huge, 4}})},
        {"end with 2^32-1 entries", 104, Le({{1, 1}, {0, 8}, {huge, 4}, {0, 2}, {5, 8}, {0, 1}, {0, 8}, {huge, 4}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PDK::PDKGameLogic logic;
        PDK::PDKTableModel t([](uint16_t, const std::vector<uint8_t>&) {}, logic);
        t.EnterRoom(0);
        t.SetLocalChair(0);
        const auto start = Le({{0, 2}, {1, 2}, {0, 2}, {2, 4}, {0x05, 1}, {0x06, 1}});
        t.OnGameMessage(101, start.data(), start.size());
        t.OnGameMessage(c.sub, c.bytes.data(), c.bytes.size());
        EXPECT_LE(t.hand().size(), 16u);
        for (uint16_t ch = 0; ch < 3; ++ch) {
            EXPECT_GE(t.cardCount(ch), 0);
            EXPECT_LE(t.cardCount(ch), 16);
            EXPECT_LE(t.lastPlayOf(ch).cards.size(), 16u);
        }
        EXPECT_TRUE(t.current() < 3 || t.current() == PDK::kNoChair);
        if (t.lastEnd()) {
            EXPECT_LE(t.lastEnd()->entries.size(), 3u);
        }
    }
    // The decoders themselves: a count past the bytes reads what is there, at most 16 cards and 3 bombs.
    const auto big = Le({{0, 2}, {0, 2}, {0, 2}, {huge, 4}});
    std::vector<uint8_t> many = big;
    many.insert(many.end(), 40, 0x05);
    EXPECT_EQ(PDK::DecodeStart(many.data(), many.size()).cards.size(), 16u);
    const auto bombs = Le({{1, 2}, {0, 2}, {0, 1}, {10, 4}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {0, 4}});
    const auto p = PDK::DecodePlay(bombs.data(), bombs.size());
    EXPECT_EQ(p.bombs, (PDK::Bombs{1, 2, 3}));
    EXPECT_TRUE(p.cards.empty());
    // An end of fewer than three entries changes nothing.
    const auto two = Le({{0, 1}, {0, 8}, {2, 4}, {0, 2}, {1, 8}, {0, 1}, {0, 8}, {0, 4}, {1, 2}, {1, 8}, {0, 1}, {0, 8}, {0, 4}});
    EXPECT_EQ(PDK::DecodeEnd(two.data(), two.size()).entries.size(), 2u);
    // A snapshot shorter than its head is the free one.
    EXPECT_FALSE(PDK::DecodeSnapshot(two.data(), 9));
}

}  // namespace
