/*
 * Drives a table through talk, voice, phrase and location messages and watches what reaches the
 * link, the seats and the voice player. Sent records are captured by the fake link; received ones
 * go through RevTalk and end up in a shared log as chair, type and text joined by colons. A fake
 * player and a clock moved by hand make the waiting rules for voice clips exact. The fixture seats
 * three users, the local one on chair 0, before each test.
 */
#include "TableFixture.h"

namespace tabletest {
namespace {

// Plays nothing: it notes the URL, marks itself as playing and keeps the callback, so a test
// decides when a clip ends.
class FakeVoice : public IGameVoice {
public:
    bool isPlaying() const override { return playing; }
    void setPlaying(bool p) override { playing = p; }
    void PlayOnlineRecord(const std::string& url, std::function<void()> finished) override
    {
        played.push_back(url);
        playing = true;
        done = std::move(finished);
    }
    bool playing = false;
    std::vector<std::string> played;
    std::function<void()> done;
};

class TalkTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        GameBase::setVoice(&voice_);
        TestTable& t = makeTable();
        link_.me = &me_;
        // The chairs are filled before the entry is reported. Only the local user enters, yet the
        // table must then hold three players.
        link_.chairs = {{0, &me_}, {1, &left_}, {2, &right_}};
        t.OnEventUserEnter(&me_, false);
        ASSERT_EQ(t.players().size(), 3u);
    }
    std::vector<uint8_t> talkBody(uint8_t type, uint8_t chair, const std::string& text)
    {
        auto bytes = records::EncodeTableTalk(records::MakeTableTalk(type, chair, text));
        return {bytes.begin(), bytes.end()};
    }
    void receive(uint8_t type, uint8_t chair, const std::string& text)
    {
        // Builds a full 514-byte record with the real encoder and hands it to the table as if it
        // had arrived from the network.
        auto body = talkBody(type, chair, text);
        EXPECT_TRUE(table_->RevTalk(body.data(), static_cast<int>(body.size())));
    }

    FakeVoice voice_;
    // The first number is the user ID and the last the chair, so user 2 sits on chair 1. The
    // location test depends on this.
    FakeUser me_{1, 3, 0}, left_{2, 3, 1}, right_{3, 3, 2};
};

TEST_F(TalkTest, SendsAreWholeRecordsOnTheFrameChannel)
{
    TestTable& t = *table_;
    // Drops whatever was sent while the table was set up, so the indexes below start at 0.
    link_.sent.clear();
    t.sendTalkFile(2, "http://v/a.amr>3500");
    t.sendTalkString(1, std::string(300, 'x'));
    t.sendTalkDefine(0, "7");
    t.sendTalkBiaoQing(0, "e3");
    ASSERT_EQ(link_.sent.size(), 4u);
    // Text and data are separate because a voice clip travels in the field at byte 258 and the
    // other three types in the one at byte 2.
    struct Expect {
        uint8_t type, chair;
        std::string text, data;
    } expected[] = {{0, 2, "", "http://v/a.amr>3500"}, {1, 1, std::string(255, 'x'), ""}, {2, 0, "7", ""}, {3, 0, "e3", ""}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Sent& s = link_.sent[i];
        EXPECT_EQ(s.main, 100);
        EXPECT_EQ(s.sub, 12);
        ASSERT_EQ(s.body.size(), 514u);
        EXPECT_EQ(s.body[0], expected[i].type);
        EXPECT_EQ(s.body[1], expected[i].chair);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.body[2])), expected[i].text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.body[258])), expected[i].data);
        // The last byte of each text field must be zero even for the talk of 300 characters, which
        // is cut to 255.
        EXPECT_EQ(s.body[257], 0);
        EXPECT_EQ(s.body[513], 0);
    }

    link_.sent.clear();
    link_.present = false;
    t.sendTalkDefine(0, "7");
    EXPECT_TRUE(link_.sent.empty()) << "a phrase needs the connection object";
    link_.present = true;

    // The bytes of each value differ, so the low-byte-first order is visible: 0x0102 goes out as
    // 02 01.
    t.SendUserExpression(CMD_SEND_GF_UserExpression{0x0102, 0x0A0B0C0D});
    CMD_GF_C_UserGPS gps{0x01020304, 1.0, -2.0, 1};
    t.SendGpsData(gps);
    t.sendMessageToUserLeave(0x11223344);
    uint8_t body[2] = {9, 8};
    // The caller chooses only the sub command, the main command is 200. Without a body the message
    // still goes out, empty.
    EXPECT_EQ(t.SendSocketData(7, body, 2), 1);
    EXPECT_EQ(t.SendSocketData(8), 1);
    ASSERT_EQ(link_.sent.size(), 5u);
    EXPECT_EQ(link_.sent[0].sub, 11);
    EXPECT_EQ(link_.sent[0].body, (std::vector<uint8_t>{0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(link_.sent[1].sub, 13);
    EXPECT_EQ(link_.sent[1].body, (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0,
                                                        0, 0, 0, 0, 0xC0, 1}));
    EXPECT_EQ(link_.sent[2].main, 10);
    EXPECT_EQ(link_.sent[2].sub, 412);
    EXPECT_EQ(link_.sent[2].body, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(link_.sent[3].main, 200);
    EXPECT_EQ(link_.sent[3].body, (std::vector<uint8_t>{9, 8}));
    EXPECT_EQ(link_.sent[4].main, 200);
    EXPECT_EQ(link_.sent[4].sub, 8);
    EXPECT_TRUE(link_.sent[4].body.empty());
}

TEST_F(TalkTest, ShortOrUnterminatedTalkIsReadOverAZeroedRecord)
{
    // There is no zero after "hi". The text ends there because the rest of the record is zero.
    uint8_t shortBody[] = {1, 1, 'h', 'i'};
    table_->RevTalk(shortBody, sizeof shortBody);
    std::vector<uint8_t> full(514, 'z');
    full[0] = 3;
    full[1] = 2;
    table_->RevTalk(full.data(), static_cast<int>(full.size()));
    table_->RevTalk(nullptr, 0);  // type 0 from zeros: an empty clip, dropped
    uint8_t unknown[] = {9, 1};
    table_->RevTalk(unknown, sizeof unknown);
    EXPECT_EQ(kit::DroppedRecords::drops(), (std::vector<kit::DroppedRecords::Drop>{{100, 12, 2}}))
        << "a talk of no known type is counted";
    expectedDrops_ = 1;
    // Two of the four bodies reach a seat. The empty clip and the unknown type don't.
    ASSERT_EQ(gLives.talk.size(), 2u);
    EXPECT_EQ(gLives.talk[0], "1:1:hi");
    // The body is all 'z', so both texts run to their limit of 255 characters, and the seat gets
    // them joined.
    EXPECT_EQ(gLives.talk[1], "2:3:" + std::string(255, 'z') + std::string(255, 'z'));
}

TEST_F(TalkTest, VoiceClipNeedsAUrlAndMoreThanOneSecond)
{
    struct Case {
        std::string ref;
        // The limit is strict: 1000 ms isn't played and 1001 is. A length that isn't a plain
        // number counts as 0 and so fails the same test.
        bool played;
    } cases[] = {{"http://v/1>1000", false}, {"http://v/2>1001", true}, {"http://v/3>1500 ", true},
                 {"http://v/4>1500\t", true}, {"http://v/5>15a", false}, {">5000", false},
                 {"http://v/6", false},       {"http://v/7>", false},   {"http://v/8>-3000", false}};
    for (const Case& c : cases) {
        // Resets the playing flag too, or a clip played in one case would hold back the next.
        // Assigning keeps the object's address, so the pointer given to GameBase stays valid.
        voice_ = FakeVoice{};
        receive(CMD_GR_C_TableTalk::kVoice, 1, c.ref);
        EXPECT_EQ(voice_.played.size(), c.played ? 1u : 0u) << c.ref;
    }
}

TEST_F(TalkTest, OwnClipPausesEffectsButIsNotPlayed)
{
    receive(CMD_GR_C_TableTalk::kVoice, 0, "http://v/own>2000");
    EXPECT_TRUE(voice_.played.empty());
    // The start time belongs to clips that are played. The user's own clip must leave it at 0, or
    // it would delay the others' clips.
    EXPECT_EQ(GameBase::lastVoiceStart(), 0);
    EXPECT_TRUE(engine::AudioEngine::instance().effectsPaused());
    // Ten steps of 0.1 s make one second, well past the half second after which effects return.
    for (int i = 0; i < 10; ++i) engine::Engine::instance()->step(0.1);
    EXPECT_FALSE(engine::AudioEngine::instance().effectsPaused()) << "effects resume half a second later";
}

TEST_F(TalkTest, ClipWhileAnotherPlaysWaitsThirtyOneSeconds)
{
    // Moves the clock off zero, so that a recorded start of 100 can't be mistaken for the initial
    // 0.
    clock_->advance(100);
    receive(CMD_GR_C_TableTalk::kVoice, 1, "http://v/first>4000");
    ASSERT_EQ(voice_.played.size(), 1u);
    EXPECT_EQ(GameBase::lastVoiceStart(), 100);
    EXPECT_EQ(gLives.talk.size(), 1u) << "the sender's seat shows the talk";

    clock_->advance(10);
    // Second 110: the first clip is still marked as playing and only 10 s old, so this one is
    // dropped. It isn't queued, as the later checks show.
    receive(CMD_GR_C_TableTalk::kVoice, 2, "http://v/second>4000");
    EXPECT_EQ(voice_.played.size(), 1u);

    clock_->advance(20);  // 30 s after the first: still held
    receive(CMD_GR_C_TableTalk::kVoice, 2, "http://v/third>4000");
    EXPECT_EQ(voice_.played.size(), 1u);

    clock_->advance(1);  // 31 s
    receive(CMD_GR_C_TableTalk::kVoice, 2, "http://v/fourth>4000");
    // At 131 the first clip is 31 s old. Its callback never came and it still counts as playing,
    // so the age alone ends the hold.
    ASSERT_EQ(voice_.played.size(), 2u);
    EXPECT_EQ(voice_.played[1], "http://v/fourth");

    // Runs the table's own callback, then clears the flag. The next clip comes 1 s after the
    // fourth and plays, because the 31 s matter only while a clip is running.
    voice_.done();
    voice_.playing = false;
    clock_->advance(1);
    receive(CMD_GR_C_TableTalk::kVoice, 1, "http://v/fifth>4000");
    EXPECT_EQ(voice_.played.size(), 3u) << "a finished clip holds nothing";
}

TEST_F(TalkTest, SecondPhraseIsDroppedWhileOneShows)
{
    receive(CMD_GR_C_TableTalk::kPhrase, 1, "3");
    // Comes from another chair and is still dropped, so one visible phrase blocks the whole table
    // and not just its own seat.
    receive(CMD_GR_C_TableTalk::kPhrase, 2, "4");
    ASSERT_EQ(gLives.talk.size(), 1u);
    EXPECT_EQ(gLives.talk[0], "1:2:3");

    auto tips = [this] {
        std::size_t n = 0;
        // The comparison adds 1 for each child that is a GameNotice, so the lambda counts the tips
        // on screen.
        for (const auto& child : table_->getChildren()) n += dynamic_cast<GameNotice*>(child.get()) != nullptr;
        return n;
    };
    EXPECT_EQ(tips(), 0u);
    receive(CMD_GR_C_TableTalk::kPhrase, 0, "5");
    EXPECT_EQ(gLives.talk.size(), 1u);
    EXPECT_EQ(tips(), 1u) << "the local player gets the talk tip instead";

    receive(CMD_GR_C_TableTalk::kPhrase, 7, "6");  // no seat on chair 7
    EXPECT_EQ(gLives.talk.size(), 1u);
}

TEST_F(TalkTest, LocationUpdatesTheSeatAndReportsAChangedFlag)
{
    // The order of the cases matters, as gpsUpdates is a running total. Only the second changes
    // the flag, from 0 to 1, and raises it; the third brings a new position with the same flag,
    // and user 99 has no seat.
    struct Case {
        uint32_t user;
        double lat, lon;
        uint8_t valid;
        int gpsUpdates;
    } cases[] = {{2, 30.5, 114.3, 0, 0}, {2, 30.6, 114.4, 1, 1}, {2, 30.7, 114.5, 1, 1}, {99, 1, 1, 0, 1}};
    for (const Case& c : cases) {
        table_->OnEventUserGps(CMD_GF_C_UserGPS{c.user, c.lat, c.lon, c.valid});
        EXPECT_EQ(table_->gpsUpdates, c.gpsUpdates) << c.lat;
        // The position is stored on each message, even when the flag stays the same and no update
        // is reported.
        if (c.user == 2) {
            // Packed fields: read by value.
            double lat = left_.info_.dLatitude, lon = left_.info_.dLongitude;
            uint8_t valid = left_.info_.cbGPSValid;
            EXPECT_EQ(lat, c.lat);
            EXPECT_EQ(lon, c.lon);
            EXPECT_EQ(valid, c.valid);
        }
    }
}

}  // namespace
}  // namespace tabletest
