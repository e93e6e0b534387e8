// The stand-in club service over real links: a club's life from creation to dismissal, a club room
// opened on its game server from a template and listed with its seats, and every refusal answered
// with 901 and a text while the store stays as it was.

#include "GameClient.h"

#include "servers/standin/StandinServers.h"

#include <gtest/gtest.h>

#include <map>

using namespace standin;
using namespace standin::testing;

namespace {

// The one game kind SetUp configures. Templates naming it are accepted, while kind 999 in the
// refusal test has no server behind it.
constexpr uint16_t kKind = 360;

// The servers belong to the fixture, so nothing carries over from test to test. Requests travel
// over real links, but accounts, roles and clubs are set up or read inside loop().runSync, in step
// with the servers' own work.
class ClubServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StandinConfig cfg;
        cfg.db = ":memory:";
        // Port 0 asks for a free port, which is why clients use servers_.loginPort() after the
        // start.
        cfg.loginPort = 0;
        cfg.web = false;
        GameConfig mj;
        mj.kindId = kKind;
        mj.serverId = 7;
        mj.chairCount = 4;
        cfg.games.push_back(mj);
        std::string error;
        // A fatal failure in SetUp keeps the test body from running against servers that did not
        // start.
        ASSERT_TRUE(servers_.start(cfg, error)) << error;
    }

    struct User {
        uint32_t id;
        std::string session;
    };
    // Account and session are made in one runSync call. The lambda fills u by reference, which
    // works because runSync has finished before u is returned.
    User user(const std::string& name)
    {
        User u;
        servers_.loop().runSync([&] {
            auto a = servers_.store().createAccount(name, "pw", name, "", 0, 50);
            u = {a->userId, servers_.store().newSession(a->userId)};
        });
        return u;
    }

    // One request on its own link; the reply of that sub or the 901 failure.
    Packet ask(uint16_t sub, const std::vector<uint8_t>& body, uint16_t replySub)
    {
        GameClient c(servers_.loginPort());
        c.send(5, sub, body);
        // Two short drains look for either answer first, so a refusal comes back at once instead
        // of after the 3 s that waitFor would spend on replySub. received() is not emptied, so the
        // second pass sees the packets of the first as well.
        for (int i = 0; i < 2; ++i) {
            c.drain(20);
            for (auto& p : c.received())
                if (p.main == 5 && (p.sub == replySub || p.sub == 901)) return p;
        }
        auto r = c.waitFor(5, replySub);
        // Without an answer the packet has sub 0 and an empty body. Comparisons of sub or size
        // then fail, and body.at(0) throws, which gtest reports as a failure.
        return r ? *r : Packet{};
    }
    // The text field runs from byte 8 to the end, 8 + 33 = 41. An empty pw stands for the user's
    // session, so this helper cannot send an empty password.
    static std::vector<uint8_t> request(uint32_t club, const User& u, const std::string& pw = "")
    {
        FieldWriter w(41);
        w.u32(0, club).u32(4, u.id).text(8, 33, pw.empty() ? u.session : pw);
        return w.take();
    }
    // The tests use op 2 to accept an applicant and op 0 to remove a member. With op 0 and the
    // sender as target it means leaving.
    static std::vector<uint8_t> operate(const User& u, uint32_t club, uint32_t target, uint8_t op)
    {
        FieldWriter w(46);
        w.u32(0, u.id).text(4, 33, u.session).u32(37, club).u32(41, target).u8(45, op);
        return w.take();
    }
    // The slot is signed so that the refusal test can send -1, and it is written to both fields,
    // at 53 and 57.
    static std::vector<uint8_t> rule(const User& u, uint32_t club, int32_t slot, uint32_t kind, uint32_t word)
    {
        FieldWriter w(61);
        w.u32(0, u.id).text(4, 33, u.session).u32(37, club).u32(41, kind).u32(45, word).u8(49, 1).u8(51, 1);
        w.i32(53, slot).i32(57, slot);
        return w.take();
    }
    static std::vector<uint8_t> u32(uint32_t v)
    {
        FieldWriter w(4);
        w.u32(0, v);
        return w.take();
    }
    uint32_t createClub(const User& u, const std::string& name)
    {
        FieldWriter w(36);
        w.u32(0, u.id).text(4, 32, utf8ToGbk(name));
        auto p = ask(201, w.take(), 201);
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void. A reply too short to hold the id gives 0, which the creation test rejects.
        EXPECT_EQ(p.sub, 201);
        return p.body.size() >= 8 ? p.reader().u32(4) : 0;
    }
    // Gives an empty text for any other sub, so a check for a non-empty text also fails when the
    // request was not refused.
    static std::string failure(const Packet& p) { return p.sub == 901 ? gbkToUtf8(p.reader().text(4, 256)) : ""; }
    // 0 means no standing in the club: the tests expect it for a stranger and for a member who has
    // left.
    int role(uint32_t club, uint32_t userId)
    {
        int r = 0;
        servers_.loop().runSync([&] { r = servers_.clubs().clubs().roleOf(club, userId); });
        return r;
    }

    StandinServers servers_;
};

// The steps build on one another: the guest must apply before the creator can accept, and must be
// a member before reading the list or setting a remark.
TEST_F(ClubServiceTest, AClubFromCreationToDismissal)
{
    User owner = user("owner"), guest = user("guest");
    uint32_t club = createClub(owner, "青石岭");
    ASSERT_GE(club, 100000u);

    // Found by id with the stranger's standing 0; joined; found again as an application.
    FieldWriter s(9);
    // First byte 1 looks up the club id at offset 5. The creator's own list further down sends 0
    // there and leaves the id zero.
    s.u8(0, 1).u32(1, guest.id).u32(5, club);
    auto found = ask(100, s.bytes(), 100);
    ASSERT_EQ(found.body.size(), 4170u);
    EXPECT_EQ(found.reader().u32(4), club);
    EXPECT_EQ(gbkToUtf8(found.reader().text(8, 32)), "青石岭");
    EXPECT_EQ(found.reader().u8(824), 0);
    auto joined = ask(202, request(club, guest), 202);
    ASSERT_EQ(joined.sub, 202);
    EXPECT_EQ(gbkToUtf8(joined.reader().text(8, 32)), "青石岭");
    EXPECT_EQ(role(club, guest.id), club::kApplicant);

    // The creator sees the applicant waiting and accepts.
    FieldWriter mine(9);
    mine.u8(0, 0).u32(1, owner.id);
    auto list = ask(100, mine.bytes(), 100);
    EXPECT_EQ(list.reader().u8(824), 3);
    EXPECT_EQ(list.reader().u8(825), 1);
    ASSERT_EQ(ask(205, operate(owner, club, guest.id, 2), 205).body.at(0), 0);
    EXPECT_EQ(role(club, guest.id), club::kMember);

    // Members, creator first, on one last page.
    auto members = ask(203, request(club, guest), 203);
    // A page is 30 rows of 342 bytes and a closing byte that marks the last page: 30 * 342 + 1 =
    // 10261. The second member therefore starts at 342.
    ASSERT_EQ(members.body.size(), 10261u);
    EXPECT_EQ(members.reader().u32(0), owner.id);
    EXPECT_EQ(members.reader().u8(36), 3);
    EXPECT_EQ(members.reader().u32(342), guest.id);
    EXPECT_EQ(members.body.back(), 1);

    // Notice by the creator, remark by the member.
    FieldWriter m(552);
    m.u32(0, owner.id).u32(4, club).text(8, 32, utf8ToGbk("新名字")).text(40, 512, utf8ToGbk("今晚八点开局"));
    EXPECT_EQ(ask(209, m.bytes(), 209).body.at(0), 0);
    FieldWriter rk(40);
    rk.u32(0, guest.id).u32(4, club).text(8, 32, utf8ToGbk("老王"));
    EXPECT_EQ(ask(210, rk.bytes(), 210).body.at(0), 0);
    auto again = ask(203, request(club, owner), 203);
    // Row 1 begins at 342 and its remark lies 294 bytes in, at 636.
    EXPECT_EQ(gbkToUtf8(again.reader().text(342 + 294, 32)), "老王");

    // The member leaves; the creator dismisses.
    EXPECT_EQ(ask(205, operate(guest, club, guest.id, 0), 205).body.at(0), 0);
    EXPECT_EQ(role(club, guest.id), 0);
    EXPECT_EQ(ask(204, request(club, owner), 204).body.at(0), 0);
    bool gone = false;
    // The reply alone would not prove the dismissal, so the club is looked up in the store too.
    servers_.loop().runSync([&] { gone = !servers_.clubs().clubs().club(club); });
    EXPECT_TRUE(gone);
}

TEST_F(ClubServiceTest, EveryRefusalIsA901WithATextAndChangesNothing)
{
    User owner = user("owner"), member = user("member"), stranger = user("stranger");
    uint32_t club = createClub(owner, "club");
    ask(202, request(club, member), 202);
    ask(205, operate(owner, club, member.id, 2), 205);
    // Fills slots 0 to 4 with the word 0x1002. The refused templates below carry the word 1, so a
    // slot overwritten by mistake would show at the end.
    for (int slot = 0; slot < 5; ++slot) ASSERT_EQ(ask(206, rule(owner, club, slot, kKind, 0x1002), 206).body.at(0), 0);

    // Full length, so the refusal comes from who sends it and not from the size.
    FieldWriter strangerModify(552);
    strangerModify.u32(0, stranger.id).u32(4, club).text(8, 32, "x");
    struct Case {
        const char* what;
        uint16_t sub;
        std::vector<uint8_t> body;
    };
    // The short record is 40 bytes where sub 203 takes 41. The other records have their full
    // length and fail on the password, the standing, the slot, the kind or the club.
    const Case cases[] = {
        {"wrong password", 203, request(club, member, "not-it")},
        {"a stranger's member list", 203, request(club, stranger)},
        {"a member dismisses", 204, request(club, member)},
        {"a stranger kicks", 205, operate(stranger, club, member.id, 0)},
        {"a member kicks", 205, operate(member, club, owner.id, 0)},
        {"the creator leaves", 205, operate(owner, club, owner.id, 0)},
        {"a member edits the club", 209, strangerModify.bytes()},
        {"a member saves a template", 206, rule(member, club, 0, kKind, 1)},
        {"a sixth template", 206, rule(owner, club, 5, kKind, 1)},
        {"slot -1", 206, rule(owner, club, -1, kKind, 1)},
        {"a game with no server", 206, rule(owner, club, 0, 999, 1)},
        {"joining twice", 202, request(club, member)},
        {"a club that does not exist", 202, request(999999, stranger)},
        {"a short record", 203, std::vector<uint8_t>(40, 0)},
    };
    for (const auto& c : cases) {
        auto p = ask(c.sub, c.body, c.sub);
        EXPECT_EQ(p.sub, 901) << c.what;
        EXPECT_FALSE(failure(p).empty()) << c.what;
    }
    EXPECT_EQ(role(club, member.id), club::kMember);
    EXPECT_EQ(role(club, owner.id), club::kCreator);
    EXPECT_EQ(role(club, stranger.id), 0);
    auto rules = ask(207, u32(club), 207);
    ASSERT_EQ(rules.body.size(), 480u);
    // Template rows are 16 bytes with the rule word at 4, so slot 4 is read at 68.
    for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(rules.reader().u32(16 * slot + 4), 0x1002u) << slot;
}

TEST_F(ClubServiceTest, AClubRoomOpensOnItsGameServerAndIsListedWithItsSeats)
{
    User owner = user("owner"), member = user("member");
    uint32_t club = createClub(owner, "club");
    ask(202, request(club, member), 202);
    ask(205, operate(owner, club, member.id, 2), 205);
    ASSERT_EQ(ask(206, rule(owner, club, 2, kKind, 0x1002), 206).body.at(0), 0);

    // Before any room: one empty table for the template.
    GameClient list(servers_.loginPort());
    list.send(5, 208, u32(club));
    // The seats (211) follow the table page (208) on the same link. waitFor drops what came before
    // its match, so 208 has to be awaited first.
    auto page = list.waitFor(5, 208);
    ASSERT_TRUE(page);
    // Thirty rows of 32 bytes and the last-page byte: 30 * 32 + 1 = 961.
    ASSERT_EQ(page->body.size(), 961u);
    EXPECT_EQ(page->reader().u32(0), kKind);
    EXPECT_EQ(page->reader().u16(8), 7);
    EXPECT_EQ(page->reader().u32(10), 1u);
    EXPECT_EQ(page->reader().u32(20), 0x1002u);
    // The slot the template was saved in.
    EXPECT_EQ(page->reader().u32(28), 2u);
    EXPECT_EQ(page->body.back(), 1);
    auto seats = list.waitFor(5, 211);
    ASSERT_TRUE(seats);
    EXPECT_EQ(seats->body.size(), 9031u);
    EXPECT_EQ(seats->reader().u32(0), 0u);

    // The member opens the room from the template (main 10 sub 416), the record's rule word kept.
    GameClient game(servers_.gamePort(kKind));
    ASSERT_TRUE(game.logon(member.id, member.session, kKind));
    FieldWriter create(16);
    create.u32(0, club).u8(4, 0).u8(5, 1).u8(6, 1).u8(7, 0).u32(8, 0x1002).u32(12, 2);
    game.send(10, 416, create.bytes());
    auto made = game.waitFor(10, 403);
    ASSERT_TRUE(made);
    uint32_t number = made->reader().u32(0);
    // The room information follows the 403. Waiting for it means the room stands before the list
    // is asked for again.
    ASSERT_TRUE(game.waitFor(10, 405));

    GameClient list2(servers_.loginPort());
    list2.send(5, 208, u32(club));
    page = list2.waitFor(5, 208);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->reader().u32(4), number);
    // 1 marked the empty table above; a real room has 0 here.
    EXPECT_EQ(page->reader().u32(10), 0u);
    EXPECT_EQ(page->reader().u32(16 + 12), 2u);  // the template it came from
    EXPECT_EQ(page->reader().u32(32 + 10), 1u);  // the template's empty table stays
    seats = list2.waitFor(5, 211);
    ASSERT_TRUE(seats);
    EXPECT_EQ(seats->reader().u32(0), number);
    // The member who opened the room sits in it, not the creator of the club.
    EXPECT_EQ(seats->reader().u32(9), member.id);
    EXPECT_EQ(seats->body.back(), 1);
}

TEST_F(ClubServiceTest, MoreThanThirtyMembersComeInPagesTheLastOneMarked)
{
    User owner = user("owner");
    uint32_t club = createClub(owner, "big");
    for (int i = 0; i < 34; ++i) {
        User u = user("m" + std::to_string(i));
        // Sets the role directly, without an application and acceptance for each of the 34.
        servers_.loop().runSync([&] { servers_.clubs().clubs().setRole(club, u.id, club::kMember); });
    }
    GameClient c(servers_.loginPort());
    c.send(5, 203, request(club, owner));
    auto first = c.waitFor(5, 203);
    ASSERT_TRUE(first);
    // waitFor has taken the first page out of the queue, so the drain collects the rest. ask()
    // would not do here, since it returns a single packet.
    c.drain(100);
    std::vector<Packet> pages{*first};
    for (auto& p : c.received()) pages.push_back(p);
    std::vector<uint8_t> last;
    std::size_t filled = 0;
    for (auto& p : pages)
        if (p.sub == 203) {
            last.push_back(p.body.back());
            // A row with user id 0 is empty. The creator and 34 members make 35: 30 rows on the
            // first page and 5 on the second.
            for (std::size_t s = 0; s < 30; ++s) filled += p.reader().u32(s * 342) ? 1 : 0;
        }
    EXPECT_EQ(last, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(filled, 35u);
}

}  // namespace
