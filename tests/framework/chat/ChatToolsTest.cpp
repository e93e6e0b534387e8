// The chat panel at a table: what goes out for a phrase, an emoji and a typed line, and the record:
// its limit, voice rows, and talk naming files the panel does not offer.

#include "tests/framework/scene/TableFixture.h"

#include <cstring>

#include "engine/scene/SceneLookups.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/chat/ChatTools.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/registry/GameRegistry.h"
#include "kit/util/ScriptData.h"

using namespace tabletest;

namespace {

// Exercises the chat panel at a table with two players, me_ on chair 0 and left_ on chair 1. What
// the panel sends ends up in link_.sent, where lastSent decodes the latest packet; incoming talk
// is built by talk(), handed over by add() and read back from the record list by rowTexts.
// RecordingVoice plays nothing and only notes the addresses it was asked for. After each test the
// fixture also checks that no scene lookup failed.
class RecordingVoice : public IGameVoice {
public:
    bool isPlaying() const override { return false; }
    void setPlaying(bool) override {}
    void PlayOnlineRecord(const std::string& url, std::function<void()>) override { played.push_back(url); }
    std::vector<std::string> played;
};

CMD_GR_C_TableTalk talk(uint8_t type, uint8_t chair, const std::string& text, const std::string& data = "")
{
    CMD_GR_C_TableTalk t;
    // Clears the whole record, so fields not set below and the bytes behind short texts are zero.
    std::memset(&t, 0, sizeof t);
    t.cbType = type;
    t.cbChairID = chair;
    records::PutFixedText(t.strString, sizeof t.strString, text);
    records::PutFixedText(t.strData, sizeof t.strData, data);
    return t;
}

class ChatTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The phrase texts come from these strings, so they are loaded before the panel is
        // created.
        ScriptData::Instance()->loadStrings("Script/ChatTalkTxt.xml");
        QX::GameEntry e;
        e.name = "MJGame";
        e.kinds = {302};
        e.soundFamily = 1;
        e.create = [] { return engine::make<engine::Node>(); };
        e.kernel = [](engine::Node*) -> IClientKernelSink* { return nullptr; };
        e.phraseSound = [](uint32_t gender, const std::string& n) {
            // Gender 0 picks the "woman" folder and anything else "man"; the phrase test expects
            // the former for me_.
            return std::string("GameMJ/sound/") + (gender ? "man" : "woman") + "/talk_" + n + ".mp3";
        };
        ASSERT_TRUE(QX::GameRegistry::instance().add(e));
        TestTable& t = makeTable();
        link_.me = &me_;
        link_.chairs = {{0, &me_}, {1, &left_}};
        t.OnEventUserEnter(&me_, false);
        ASSERT_EQ(t.players().size(), 2u);
        ChatTools::setVoice(&voice_);
        chat_ = ChatTools::create(t.getSelfGamePlayer(), 12, "GameTalkTxt", &t);
        ASSERT_TRUE(chat_);
        // Starts the count after the panel is built, so TearDown judges only the lookups made by
        // the test itself.
        engine::SceneLookups::resetMisses();
    }
    void TearDown() override
    {
        EXPECT_EQ(engine::SceneLookups::missCount(), 0u);
        // The panel goes first, while the voice, the game entry and the strings it was set up with
        // are still there.
        chat_.reset();
        QX::ImagicDownManager::destroyInstance();
        ChatTools::setVoice(nullptr);
        QX::GameRegistry::instance().clear();
        ScriptData::destroy();
        TableTest::TearDown();
    }
    std::vector<std::string> rowTexts()
    {
        std::vector<std::string> texts;
        for (const auto& row : chat_->recordList()->getItems())
            texts.push_back(engine::SceneLookups::descendant<engine::ui::Text>(row.get(), "Text")->getString());
        return texts;
    }
    // Takes the talk by value because setTalkAll wants a pointer, and a temporary from talk() can
    // then be passed directly.
    void add(CMD_GR_C_TableTalk t) { chat_->setTalkAll(&t, true); }
    // Needs at least one packet in link_.sent, as back() on an empty list is undefined. The copy
    // is limited to the smaller size, and a short body leaves the remaining fields zero.
    CMD_GR_C_TableTalk lastSent()
    {
        CMD_GR_C_TableTalk t;
        std::memset(&t, 0, sizeof t);
        const auto& body = link_.sent.back().body;
        std::memcpy(&t, body.data(), std::min(body.size(), sizeof t));
        return t;
    }

    FakeUser me_{1, 3, 0}, left_{2, 3, 1};
    RecordingVoice voice_;
    engine::RefPtr<ChatTools> chat_;
};

TEST_F(ChatTest, PhraseEmojiAndTypedLineGoOutAsTableTalk)
{
    chat_->sendPhrase(2);
    EXPECT_EQ(lastSent().cbType, CMD_GR_C_TableTalk::kPhrase);
    // The phrase index counts from 0 in the strings but from 1 in the sound names, so phrase 2
    // pairs GameTalkTxt2 with talk_3. Sound and text travel in one string, parted by a colon.
    EXPECT_EQ(records::TalkText(lastSent()),
              "GameMJ/sound/woman/talk_3.mp3:" + ScriptData::Instance()->getString("GameTalkTxt2"));
    EXPECT_FALSE(chat_->isVisible());

    chat_->sendEmoji(47);
    EXPECT_EQ(lastSent().cbType, CMD_GR_C_TableTalk::kEmoji);
    EXPECT_EQ(records::TalkText(lastSent()), "liaotian/image/EE47.png");

    const std::size_t before = link_.sent.size();
    chat_->editBoxReturn(chat_->inputLine());  // empty line: nothing goes out
    EXPECT_EQ(link_.sent.size(), before);
    chat_->inputLine()->setText("abcdefghijklmnopqrstuvwxyz");
    // The limit applies to setText as well: of 26 letters the first 20 stay, a to t.
    EXPECT_EQ(chat_->inputLine()->getText().size(), std::size_t(ChatTools::kTextLimit));
    chat_->editBoxReturn(chat_->inputLine());
    EXPECT_EQ(lastSent().cbType, CMD_GR_C_TableTalk::kText);
    EXPECT_EQ(records::TalkText(lastSent()), "abcdefghijklmnopqrst");
    // Sending empties the line, ready for the next text.
    EXPECT_EQ(chat_->inputLine()->getText(), "");
}

TEST_F(ChatTest, RecordRowsByKind)
{
    struct Case {
        const char* name;
        CMD_GR_C_TableTalk talk;
        // An empty string and no value differ here: the first expects a row with blank text, the
        // second expects the talk to be dropped.
        std::optional<std::string> row;  // the row's text; none: no row
    };
    // Voice data is an address, a ">" and a length in milliseconds, shown in whole seconds: 3500
    // gives 4, 999 gives 1, and a length that is no number also gives 1. EE47 is the last emoji
    // that can be sent, so EE48 gets no row, and neither does chair 3, where nobody sits.
    const Case cases[] = {
        {"text keeps what comes before a colon", talk(1, 1, "hi:there"), "hi"},
        {"empty text", talk(1, 1, ""), ""},
        {"own phrase", talk(2, 1, "GameMJ/sound/man/talk_1.mp3:hello"), "hello"},
        // Only the text is shown; the sound a phrase names is never loaded by the panel.
        {"phrase naming another sound", talk(2, 1, "/etc/passwd:hello"), "hello"},
        {"phrase without a colon", talk(2, 1, "hello"), ""},
        {"own emoji", talk(3, 1, "liaotian/image/EE5.png"), ""},
        {"emoji outside the panel", talk(3, 1, "../../secret.png"), std::nullopt},
        {"emoji past the last", talk(3, 1, "liaotian/image/EE48.png"), std::nullopt},
        {"voice of 3500 ms", talk(0, 1, "", "http://v/1.amr>3500"), "4''"},
        {"voice of 999 ms", talk(0, 1, "", "http://v/2.amr>999"), "1''"},
        {"voice with an unreadable length", talk(0, 1, "", "http://v/3.amr>x"), "1''"},
        {"voice without data", talk(0, 1, "", ""), ""},
        {"chair without a player", talk(1, 3, "ghost"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list, so that the rows found belong to this case alone.
        chat_->recordList()->removeAllItems();
        add(c.talk);
        if (!c.row) {
            EXPECT_TRUE(rowTexts().empty());
            continue;
        }
        EXPECT_EQ(rowTexts(), std::vector<std::string>{*c.row});
    }
}

TEST_F(ChatTest, TwentyFirstRowPushesOutTheFirstAndItsVoice)
{
    add(talk(0, 1, "", "http://v/first.amr>2000"));
    // Nineteen lines after the voice row fill the record to its 20 rows.
    for (int i = 1; i < 20; ++i) add(talk(1, 0, "m" + std::to_string(i)));
    ASSERT_EQ(chat_->recordList()->getItemCount(), 20u);

    auto* firstPlay = engine::SceneLookups::descendant<engine::ui::Button>(chat_->recordList()->getItem(0), "Button_yuyin");
    ASSERT_TRUE(firstPlay && firstPlay->isVisible());
    // The button's tag is the index of its address in voiceUrls, so playVoice needs nothing else.
    chat_->playVoice(firstPlay->getTag());
    EXPECT_EQ(voice_.played, std::vector<std::string>{"http://v/first.amr"});

    add(talk(1, 1, "m20"));
    EXPECT_EQ(chat_->recordList()->getItemCount(), 20u);
    EXPECT_EQ(rowTexts().front(), "m1");
    EXPECT_EQ(rowTexts().back(), "m20");
    // The address is blanked and its place kept, so the tags on other voice rows would still match
    // their entries.
    EXPECT_EQ(chat_->voiceUrls(), std::vector<std::string>{""});
    chat_->playVoice(0);
    // Playing the blanked entry asks the voice for nothing; the count stays at the one play from
    // before.
    EXPECT_EQ(voice_.played.size(), 1u);

    // Lowering the limit does not trim the rows already there: the next talk removes a single row
    // and adds one, so 20 remain and not 2.
    chat_->setMsgGross(2);
    add(talk(1, 1, "m21"));
    EXPECT_EQ(chat_->recordList()->getItemCount(), 20u);  // one out, one in
}

TEST_F(ChatTest, RecordTabClearsTheRedDot)
{
    auto* dot = engine::SceneLookups::descendant(chat_.get(), "Image_tishi");
    ASSERT_TRUE(dot);
    EXPECT_FALSE(dot->isVisible());
    add(talk(1, 1, "hi"));
    // The dot marks talk that came in while the record was not showing.
    EXPECT_TRUE(dot->isVisible());
    EXPECT_FALSE(chat_->getRecordListIsShow());
    // Button 3 opens the record, which counts as having seen the new talk.
    chat_->switchoverButton(3);
    EXPECT_FALSE(dot->isVisible());
    EXPECT_TRUE(chat_->getRecordListIsShow());
}

}  // namespace
