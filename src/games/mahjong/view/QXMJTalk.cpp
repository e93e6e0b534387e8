// Table talk at the mahjong table: the chat panel, and what a seat shows of its player's talk.

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/chat/ChatTools.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/ui/aniUI.h"
#include "games/mahjong/sound/QXMJSoundFun.h"
#include "games/mahjong/view/QXMJGameScence.h"
#include "games/mahjong/view/QXMJPlayer.h"
#include "kit/records/WireBytes.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/ScriptData.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;

namespace {

void show(Node* parent, const char* name, bool on)
{
    if (Node* n = SceneLookups::descendant(parent, name)) n->setVisible(on);
}

}  // namespace

// Passes the talk on to the table, which finds the seat from this player's chair.
void QXMJPlayer::showTalkState(CMD_GR_C_TableTalk* talk)
{
    if (talk && table_) table_->showSeatTalk(*this, *talk);
}

bool QXMJPlayer::isTalkStringViable() { return table_ && table_->seatTalkShowing(*this); }

GamePlayer* QXMJGameScence::CreatePlayer(IUserItem* user) { return new QXMJPlayer(user, this); }

// Finds a phrase by its sound file, as the talk names the file and not the phrase. Both genders'
// files are tried for each phrase. Phrases count from 0 and sounds from 1, so the file of sound 1
// returns 0; an unknown file returns -1.
int QXMJGameScence::phraseOfSound(const std::string& file)
{
    for (int i = 0; i < kPhraseCount; ++i)
        for (int gender : {0, 1})
            if (file == QXMJSoundFun::getDefineSound(gender, i + 1)) return i;
    return -1;
}

// Replaces any chat panel there was. The new one is made for the player who sits here now and
// stays hidden until openChat shows it.
void QXMJGameScence::buildChat()
{
    if (chat_) chat_->removeFromParent();
    chat_ = ChatTools::create(getSelfGamePlayer(), kPhraseCount, "GameTalkTxt", this);
    if (!chat_) return;
    chat_->setMsgGross(20);
    chat_->setVisible(false);
    addChild(chat_.get(), 50);
}

void QXMJGameScence::openChat()
{
    if (!chat_) buildChat();
    if (!chat_) return;
    show(root_.get(), "Image_tishi", false);
    chat_->setVisible(true);
}

// Files the talk in the chat panel and decides whether to light the dot. Talk that comes before
// the panel is built is not recorded.
void QXMJGameScence::RevTalkAll(CMD_GR_C_TableTalk* talk)
{
    if (!talk || !chat_) return;
    const bool own = talk->cbChairID == getSelfChairID();
    // The record counts as being read only when the panel itself is visible too.
    const bool recordOnShow = chat_->isVisible() && chat_->getRecordListIsShow();
    chat_->setTalkAll(talk, !own && !recordOnShow);
    // The dot tells of talk not yet seen: none for the player's own, none while the record is read.
    if (!own && !recordOnShow) show(root_.get(), "Image_tishi", true);
}

void QXMJGameScence::HeadTishidian() { show(root_.get(), "Image_tishi", false); }

// The label inside the bubble is the sign: showBubble makes it and the end of its action removes
// it, so it exists just as long as the talk is on show.
bool QXMJGameScence::seatTalkShowing(const GamePlayer& sender) const
{
    const int view = model_->viewOfChair(sender.GetChairID());
    Node* seat = view >= 0 ? seatNode(view) : nullptr;
    Node* bubble = seat ? SceneLookups::descendant(seat, "public_9sprite") : nullptr;
    return bubble && bubble->getChildByName("text_lb") != nullptr;
}

// Shows talk at the sender's seat by its type. A sender whose chair has no view here is skipped.
void QXMJGameScence::showSeatTalk(const GamePlayer& sender, const CMD_GR_C_TableTalk& talk)
{
    const int view = model_->viewOfChair(sender.GetChairID());
    Node* seat = view >= 0 ? seatNode(view) : nullptr;
    if (!seat) return;
    const std::string text = records::FixedText(talk.strString, sizeof talk.strString);
    // Phrases and emojis are named by the part before the first colon: "a:b" gives "a". Without a
    // colon find returns npos and first is the whole text. Typed text is shown in full, colons
    // included.
    const std::size_t colon = text.find(':');
    const std::string first = text.substr(0, colon);
    switch (talk.cbType) {
    case CMD_GR_C_TableTalk::kText: showBubble(view, text); break;
    case CMD_GR_C_TableTalk::kPhrase: {
        const int phrase = phraseOfSound(first);
        if (phrase < 0) {
            engine::log("QXMJGameScence::showSeatTalk: %s is no phrase of the table, dropped", first.c_str());
            return;
        }
        // The sound and the words are the table's own for that phrase, not the sender's.
        const float effect = engine::SettingsStore::instance().getFloat("Effect", 1.0f);
        // Silent at 0, and a stored value of 1.1 or more is silent too. Phrase 0 plays sound 1 but
        // shows GameTalkTxt0, hence the + 1 here alone.
        if (effect > 0 && effect < 1.1f) QXMJSoundFun::playDefineSound(sender.GetGender(), phrase + 1);
        showBubble(view, ScriptData::Instance()->getString("GameTalkTxt" + std::to_string(phrase)));
        break;
    }
    case CMD_GR_C_TableTalk::kEmoji: {
        bool known = false;
        // Only a name from the table's own list reaches loadTexture, so a sender cannot have
        // another file loaded.
        for (int j = 0; j < ChatTools::kEmojiCount && !known; ++j) known = first == ChatTools::emojiFile(j);
        Node* emoji = SceneLookups::descendant(seat, "BiaoQingNode");
        auto* picture = emoji ? SceneLookups::child<engine::ui::ImageView>(emoji, "BiaoQingPic") : nullptr;
        if (!known || !picture) {
            if (!known) engine::log("QXMJGameScence::showSeatTalk: %s is no emoji of the table, dropped", first.c_str());
            return;
        }
        picture->loadTexture(first);
        // Ends the wait of an earlier emoji, whose Hide would otherwise take this one away too
        // soon.
        emoji->stopAllActions();
        emoji->setVisible(true);
        emoji->runAction(engine::Sequence::create({engine::DelayTime::create(kEmojiSeconds), engine::Hide::create()}));
        break;
    }
    default: break;  // a voice clip has no picture at this table
    }
}

void QXMJGameScence::showBubble(int view, const std::string& text)
{
    Node* seat = seatNode(view);
    Node* node = seat ? SceneLookups::descendant(seat, "TalkTxtNode") : nullptr;
    auto* bubble = node ? SceneLookups::child<engine::ui::ImageView>(node, "public_9sprite") : nullptr;
    if (!bubble) return;
    // The label is made on the first talk and goes when the bubble closes.
    auto* label = bubble->getChildByName<engine::ui::Text>("text_lb");
    if (!label) {
        auto made = engine::ui::Text::create("", "font/fangzhengjian.ttf", 26);
        made->setName("text_lb");
        made->setTextColor({0, 0, 0, 255});
        bubble->addChild(made.get(), 10);
        label = made.get();
    }
    // The text is set before its size is read, as the bubble's width follows from it: a text 120
    // wide gives a bubble of 150 with the label's x at 75. The height stays as it is.
    label->setString(text);
    const engine::Size size = label->getContentSize();
    bubble->setContentSize({size.width + 30, bubble->getContentSize().height});
    label->setPosition(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2);
    // A second talk stops the first one's closing before it can remove the label, which is then
    // used again, and the bubble grows from nothing once more.
    node->stopAllActions();
    node->setScale(0);
    node->setVisible(true);
    // Grows, stays for kBubbleSeconds and shrinks. The label goes just before the hiding, and from
    // then on seatTalkShowing answers false for this seat.
    node->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.3f, 1.0f), engine::DelayTime::create(kBubbleSeconds), engine::ScaleTo::create(0.3f, 0.0f),
         engine::CallFunc::create([bubble] {
             if (Node* l = bubble->getChildByName("text_lb")) l->removeFromParent();
         }),
         engine::Hide::create()}));
}


// The talk button's helper is made at the first touch and then gets every touch. It reaches the
// table through the three hooks, which hold this, so it must not outlive the table.
void QXMJGameScence::QXMJButton_TalkAll(engine::ui::Widget::TouchEventType type)
{
    if (!talk_) {
        QX::TalkButton::Hooks hooks;
        hooks.overlay = [this](bool shown) {
            if (shown) LoadAnimation();
            else if (talkAnim_) talkAnim_->setVisible(false);
        };
        // Sprite_1 shows while recording goes on, Sprite_3 while letting go would cancel. Before
        // the overlay is loaded there is nothing to switch.
        hooks.look = [this](bool cancelling) {
            if (!talkAnim_) return;
            show(talkAnim_.get(), "Sprite_1", !cancelling);
            show(talkAnim_.get(), "Sprite_3", cancelling);
        };
        // The chair is asked for when the clip is sent, not when the hook is made, so a change of
        // seat in between is followed.
        hooks.send = [this](const std::string& clip) { sendTalkFile(getSelfChairID(), clip); };
        talk_ = std::make_unique<QX::TalkButton>(std::move(hooks));
    }
    talk_->touch(type, SceneLookups::child<engine::ui::Widget>(root_.get(), "Button_talk"));
}

// The recording overlay over the table, its microphone breathing from the first frame on.
engine::Node* QXMJGameScence::LoadAnimation()
{
    if (!talkAnim_) {
        talkAnim_ = engine::SceneReader::instance().load(kTalkAnimationFile);
        talkAnim_->setPosition(640, 360);
        addChild(talkAnim_.get(), 2);
        talkTimeline_ = engine::SceneReader::instance().loadTimeline(kTalkAnimationFile);
        // The timeline is attached once, when the overlay is built; later calls only rewind it.
        if (talkTimeline_) talkAnim_->runAction(talkTimeline_);
    }
    // Put back at each start, because a cancelled recording leaves Sprite_3 showing.
    show(talkAnim_.get(), "Sprite_1", true);
    show(talkAnim_.get(), "Sprite_3", false);
    talkAnim_->setVisible(true);
    if (talkTimeline_) talkTimeline_->gotoFrameAndPlay(0, true);
    return talkAnim_.get();
}

}  // namespace QXMJ

namespace QXMJ {

// Plays an expression from the sender's head to the target's. Both must still be at the table and
// have a view with a head here, or nothing is played.
void QXMJGameScence::OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression)
{
    const GamePlayer* from = getPlayerByUserID(expression.dwSendUserID);
    const GamePlayer* to = getPlayerByUserID(expression.dwTargetUserID);
    if (!from || !to) return;
    const int a = model_->viewOfChair(from->GetChairID()), b = model_->viewOfChair(to->GetChairID());
    Node* headA = a >= 0 ? SceneLookups::child(seatNode(a), "Head") : nullptr;
    Node* headB = b >= 0 ? SceneLookups::child(seatNode(b), "Head") : nullptr;
    if (!headA || !headB) return;
    // The seats' places lie at the table's origin: a head's position is its place on the screen.
    aniUI::Instance()->PlayExpressionAction(this, headA->getPosition(), headB->getPosition(), expression.wExpression);
}

}  // namespace QXMJ
