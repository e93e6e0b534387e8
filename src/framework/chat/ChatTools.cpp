/*
 * Builds a table's chat panel from a scene file and runs its three tabs: ready phrases, emojis and
 * the record of what was said. A tapped item or the edit box sends through the game scene under
 * the player's own chair and hides the panel, without adding to the record. Rows are added by
 * setTalkAll, one for each accepted message; it also stores the address of a voice clip in
 * voiceUrls_, where playVoice finds it by index. init has to succeed before the panel is used,
 * because the other methods use scene_ unchecked.
 */
#include "framework/chat/ChatTools.h"

#include <charconv>
#include <set>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/registry/GameRegistry.h"
#include "framework/scene/GameBase.h"
#include "framework/seat/GamePlayer.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/PictureName.h"
#include "kit/util/ScriptData.h"

using engine::Node;
using engine::SceneLookups;
namespace ui = engine::ui;

namespace {

// One player pointer shared by all panels and not owned. It starts null, and whoever sets it must
// set it back to null before the player is destroyed.
IGameVoice*& voiceSlot()
{
    static IGameVoice* voice = nullptr;
    return voice;
}

// Cuts at the first separator only: "a:b:c" at ':' gives "a" and "b:c". Without a separator the
// whole text comes first and the second part is empty.
std::pair<std::string, std::string> splitFirst(const std::string& s, char at)
{
    const std::size_t p = s.find(at);
    if (p == std::string::npos) return {s, ""};
    return {s.substr(0, p), s.substr(p + 1)};
}

// A null root gives null, so a lookup below a part that was not found needs no test of its own.
template <class T>
T* find(Node* root, const std::string& name)
{
    return root ? SceneLookups::descendant<T>(root, name) : nullptr;
}

}  // namespace

void ChatTools::setVoice(IGameVoice* voice) { voiceSlot() = voice; }

engine::RefPtr<ChatTools> ChatTools::create(GamePlayer* localPlayer, int phraseCount, const std::string& keyPrefix,
                                            GameBase* gameScene)
{
    auto panel = engine::make<ChatTools>();
    if (!panel->init(localPlayer, phraseCount, keyPrefix, gameScene)) return nullptr;
    return panel;
}

ChatTools::~ChatTools()
{
    // The edit box may outlive the panel if something else holds it, and it would then call a
    // delegate that is gone.
    if (input_) input_->setDelegate(nullptr);
}

bool ChatTools::init(GamePlayer* localPlayer, int phraseCount, const std::string& keyPrefix, GameBase* gameScene)
{
    // The scene is required, but the local player may be null; sendPhrase then uses gender 0.
    if (!gameScene || phraseCount < 0) return false;
    localPlayer_ = localPlayer;
    scene_ = gameScene;
    keyPrefix_ = keyPrefix;
    phraseCount_ = phraseCount;

    root_ = engine::SceneReader::instance().load(kPanelFile);
    root_->setPosition(640, 400);
    addChild(root_.get());

    if (auto* bg = find<ui::Widget>(root_.get(), "Panel_BG"))
        bg->addClickEventListener([this](engine::Ref*) {
            // A tap on the background also goes back to the phrases, so the next opening starts
            // there. Closing after a send leaves the tab as it was.
            switchoverButton(1);
            closePanel();
        });
    Node* head = find<Node>(root_.get(), "Panel_tou");
    redDot_ = find<Node>(head, "Image_tishi");
    showRedDot(false);
    // Tabs count from 1, as in the node names, and the arrays from 0: tab 3, the record, is
    // lists_[2].
    for (int tab = 1; tab <= 3; ++tab) {
        if (auto* b = find<ui::Widget>(head, "ButtonText_" + std::to_string(tab)))
            b->addClickEventListener([this, tab](engine::Ref* sender) { ButtonShow(sender, tab); });
        highlights_[tab - 1] = find<Node>(root_.get(), "Image_" + std::to_string(tab));
        lists_[tab - 1] = find<ui::ListView>(root_.get(), "ListView_" + std::to_string(tab));
        if (lists_[tab - 1]) lists_[tab - 1]->setScrollBarEnabled(false);
    }
    // The builders of the phrases and emojis use lists_, so they come after the loop that fills
    // it.
    buildPhrases();
    buildEmoji();
    buildInput();
    switchoverButton(1);
    return true;
}

// --- files of the panel --------------------------------------------------------------------------

std::string ChatTools::emojiFile(int index) { return "liaotian/image/EE" + std::to_string(index) + ".png"; }

bool ChatTools::isOwnEmoji(const std::string& file) const
{
    // Filled on the first call and kept for the whole run, since the file names depend on nothing
    // but the index.
    static const std::set<std::string> own = [] {
        std::set<std::string> s;
        for (int j = 0; j < kEmojiCount; ++j) s.insert(emojiFile(j));
        return s;
    }();
    return own.count(file) != 0;
}

// The sound number counts from 1 while the text key counts from 0: index 0 asks for sound "1" and
// the text of keyPrefix_ plus "0". A game without phrase sounds gives an empty name, and the
// phrase is then sent as ":text".
std::string ChatTools::phraseSound(uint8_t gender, int index) const
{
    const QX::GameEntry* entry = QX::GameRegistry::instance().findBySoundFamily(int(scene_->getSoundFamily()));
    if (!entry || !entry->phraseSound) return "";
    return entry->phraseSound(gender, std::to_string(index + 1));
}

std::string ChatTools::phraseText(int index) const
{
    return ScriptData::Instance()->getString(keyPrefix_ + std::to_string(index));
}

// --- building ------------------------------------------------------------------------------------

void ChatTools::buildPhrases()
{
    ui::ListView* list = lists_[0];
    auto* model = find<ui::Widget>(list, "Panel_changyong");
    if (!list || !model) return;
    // The model is itself an item of the list, so clearing the list could destroy it before the
    // first clone; this reference keeps it.
    engine::RefPtr<Node> keep(model);
    list->removeAllItems();
    for (int i = 0; i < phraseCount_; ++i) {
        engine::RefPtr<Node> copy = model->clone();
        auto* item = dynamic_cast<ui::Widget*>(copy.get());
        if (!item) return;
        if (auto* button = find<ui::Widget>(item, "Button_text")) {
            button->setTag(i);
            button->addClickEventListener([this, i](engine::Ref*) { sendPhrase(i); });
        }
        if (auto* text = find<ui::Text>(item, "Text_changyong")) text->setString(phraseText(i));
        list->pushBackCustomItem(item);
    }
}

void ChatTools::buildEmoji()
{
    ui::ListView* list = lists_[1];
    auto* rowModel = find<ui::ListView>(list, "ListView_Image");
    if (!list || !rowModel) return;
    // The cell model sits inside the row model and the row inside the list, so both are held
    // before the list is cleared.
    engine::RefPtr<Node> keepRow(rowModel);
    auto* cellModel = find<ui::Widget>(rowModel, "Image_button");
    if (!cellModel) return;
    engine::RefPtr<Node> keepCell(cellModel);
    list->removeAllItems();
    for (int r = 0; r < kEmojiRows; ++r) {
        engine::RefPtr<Node> rowCopy = rowModel->clone();
        auto* row = dynamic_cast<ui::ListView*>(rowCopy.get());
        if (!row) return;
        // The cloned row brings the template's cells along; they go before the real ones are
        // added.
        row->removeAllItems();
        for (int c = 0; c < kEmojiColumns; ++c) {
            // Cells are numbered row by row, so the first cell of row 1 is number kEmojiColumns.
            const int j = r * kEmojiColumns + c;
            engine::RefPtr<Node> cellCopy = cellModel->clone();
            auto* cell = dynamic_cast<ui::Widget*>(cellCopy.get());
            if (!cell) return;
            if (auto* image = dynamic_cast<ui::ImageView*>(cell)) image->loadTexture(emojiFile(j));
            cell->setTag(j);
            cell->setTouchEnabled(true);
            cell->addClickEventListener([this, j](engine::Ref*) { sendEmoji(j); });
            row->pushBackCustomItem(cell);
        }
        list->pushBackCustomItem(row);
    }
}

void ChatTools::buildInput()
{
    // If the holder is missing, the box goes under the root, and the position set below then
    // counts from there.
    Node* holder = find<Node>(root_.get(), "Panel_EditBox");
    input_ = ui::EditBox::create({580, 80}, "liaotian/image/chat_input_bg.png");
    input_->setPosition(305, 35);
    input_->setMaxLength(kTextLimit);
    input_->setPlaceHolder(ScriptData::Instance()->getString("GameTalkTxt"));
    input_->setPlaceholderFontSize(26);
    input_->setPlaceholderFontColor({128, 128, 128, 255});
    input_->setFontSize(30);
    input_->setFontColor({255, 255, 255, 255});
    input_->setInputMode(ui::EditBox::InputMode::SingleLine);
    input_->setReturnType(ui::EditBox::KeyboardReturnType::Send);
    // The return key arrives in editBoxReturn.
    input_->setDelegate(this);
    (holder ? holder : root_.get())->addChild(input_.get());
}

// --- tabs ----------------------------------------------------------------------------------------

void ChatTools::switchoverButton(int tab)
{
    if (tab < 1 || tab > 3) return;
    for (int i = 0; i < 3; ++i) {
        if (lists_[i]) lists_[i]->setVisible(i == tab - 1);
        if (highlights_[i]) highlights_[i]->setVisible(i == tab - 1);
    }
    // Opening the record counts as having read it: the dot goes out and the scene is told.
    if (tab == 3) {
        showRedDot(false);
        scene_->HeadTishidian();
    }
}

void ChatTools::ButtonShow(engine::Ref*, int tab) { switchoverButton(tab); }

// Looks at the list's own flag, which stays true while the whole panel is hidden. A caller that
// needs to know whether the player sees the record must test isVisible() as well, as setTalkAll
// does.
bool ChatTools::getRecordListIsShow() const { return lists_[2] && lists_[2]->isVisible(); }

void ChatTools::showRedDot(bool on)
{
    if (redDot_) redDot_->setVisible(on);
}

void ChatTools::closePanel() { setVisible(false); }

// --- sending -------------------------------------------------------------------------------------

void ChatTools::sendPhrase(int index)
{
    if (index < 0 || index >= phraseCount_) return;
    const uint8_t gender = localPlayer_ ? localPlayer_->GetGender() : 0;
    // Sound and text travel in one string. The receiver cuts at the first colon, so the phrase
    // itself may contain colons as long as the sound name has none.
    scene_->sendTalkDefine(scene_->getSelfChairID(), phraseSound(gender, index) + ":" + phraseText(index));
    closePanel();
}

void ChatTools::sendEmoji(int index)
{
    if (index < 0 || index >= kEmojiCount) return;
    // The picture's path is what gets sent, and setTalkAll accepts it only if isOwnEmoji knows it.
    scene_->sendTalkBiaoQing(scene_->getSelfChairID(), emojiFile(index));
    closePanel();
}

void ChatTools::editBoxReturn(ui::EditBox* box)
{
    // The panel closes even when there is nothing to send.
    closePanel();
    if (!box || box->getText().empty()) return;
    scene_->sendTalkString(scene_->getSelfChairID(), box->getText());
    box->setText("");
}

// --- the record ----------------------------------------------------------------------------------

void ChatTools::setTalkAll(CMD_GR_C_TableTalk* talk, bool flag)
{
    if (!talk) return;
    // The dot and lastTalk_ are set before the checks, so they also change for a message that adds
    // no row.
    if (flag) showRedDot(true);
    lastTalk_ = *talk;
    GamePlayer* sender = scene_->getPlayerByChairID(talk->cbChairID);
    // A row needs the sender's head picture, so a message from a chair with no player or no user
    // data is not recorded.
    if (!sender || !sender->getUserItem()) return;
    ui::ListView* list = lists_[2];
    if (!list) return;

    const std::string text = records::FixedText(talk->strString, sizeof talk->strString);
    const std::string data = records::FixedText(talk->strData, sizeof talk->strData);
    const auto [first, second] = splitFirst(text, ':');
    // A file named by the sender is loaded only when it is one of the panel's own (an emoji); a
    // phrase's sound is not loaded here, so its text always shows.
    if (talk->cbType == CMD_GR_C_TableTalk::kEmoji && !isOwnEmoji(first)) {
        engine::log("ChatTools: emoji %s is not one of the panel's: dropped", first.c_str());
        return;
    }
    // kEmoji is the highest type accepted. The default case of the switch below therefore gets
    // only lower types that have no case of their own.
    if (talk->cbType > CMD_GR_C_TableTalk::kEmoji) return;

    const bool own = talk->cbChairID == scene_->getSelfChairID();
    engine::RefPtr<Node> file = engine::SceneReader::instance().load(own ? kOwnRowFile : kOtherRowFile);
    auto* model = find<ui::Widget>(file.get(), "Panel_template");
    if (!model) return;
    engine::RefPtr<Node> copy = model->clone();
    auto* row = dynamic_cast<ui::Widget*>(copy.get());
    if (!row) return;
    auto* label = find<ui::Text>(row, "Text");
    auto* bubble = find<ui::ImageView>(row, "Image_textBG");
    auto* arrow = find<Node>(row, "Image_LR");
    auto* play = find<ui::Button>(row, "Button_yuyin");
    // The code below uses these four parts unchecked, so a row file lacking one of them adds no
    // row.
    if (!label || !bubble || !arrow || !play) return;
    // Removes the template's sample text, which an emoji row would otherwise show, as its case
    // sets none.
    label->setString("");
    if (Node* head = find<Node>(row, "Image_head")) {
        // The row may be pushed out before the picture arrives: the callback holds the head.
        engine::RefPtr<Node> keep(head);
        // Copied out now because the player may have left the table by the time the picture
        // arrives.
        const std::string url = sender->GetHeadHttp();
        const uint32_t userId = sender->GetUserID();
        QX::ImagicDownManager::GetInstance()->addHeadImage(url, int(userId), QX::DownLoadHead, [keep, url, userId](int code) {
            utility::refreshPic(keep.get(), code, utility::getPicNameById(url, userId));
        }, true);
    }

    switch (talk->cbType) {
    case CMD_GR_C_TableTalk::kText:
    case CMD_GR_C_TableTalk::kPhrase: {
        label->setString(talk->cbType == CMD_GR_C_TableTalk::kText ? first : second);
        bubble->loadTexture("liaotian/image/9Sp_bg.png");
        // Measured after setString, because the size follows the text. A label of 200 by 30 gets a
        // bubble of 240 by 50.
        const engine::Size s = label->getContentSize();
        bubble->setContentSize({s.width + 40, s.height + 20});
        arrow->setVisible(true);
        play->setVisible(false);
        break;
    }
    case CMD_GR_C_TableTalk::kEmoji:
        bubble->loadTexture(first);
        bubble->setContentSize({64, 64});
        arrow->setVisible(false);
        play->setVisible(false);
        break;
    default: {  // a voice clip: "url>milliseconds"
        bubble->setVisible(false);
        arrow->setVisible(false);
        if (data.empty()) {
            play->setVisible(false);
            break;
        }
        const auto [url, ms] = splitFirst(data, '>');
        // Stays 0 when the length is missing, not a number, too large for an int or negative; the
        // clip is still playable and is shown as 1''.
        int duration = 0;
        const auto r = std::from_chars(ms.data(), ms.data() + ms.size(), duration);
        if (r.ec != std::errc() || duration < 0) duration = 0;
        voiceUrls_.push_back(url);
        // Row and listener both keep this index. Old entries are blanked and not erased, so the
        // indexes of later clips stay right.
        const int index = int(voiceUrls_.size()) - 1;
        play->setVisible(true);
        play->setTag(index);
        play->addClickEventListener([this, index](engine::Ref*) { playVoice(index); });
        // Taken before the resize, as the label is moved by the original width. A clip of 3500 ms
        // widens the button by 35, or by 45 in an own row, and reads 4'', that is 3500 / 1000 + 1
        // in whole numbers.
        const engine::Size base = play->getContentSize();
        play->setContentSize({base.width + float(duration / 100) + (own ? 10.0f : 0.0f), base.height + 20});
        label->setString(std::to_string(duration / 1000 + 1) + "''");
        // The label moves left in an own row and right in another player's.
        label->setPositionX(label->getPosition().x + (own ? -base.width : base.width));
        break;
    }
    }

    // The oldest row goes before the new one is added, which keeps the record within its limit.
    // The second test protects getItem(0) when the limit is 0 and the list is empty.
    if (int(list->getItemCount()) >= recordLimit_ && list->getItemCount() > 0) {
        // Only a voice row shows its play button, and only there is the tag a clip index; using
        // the tag of another row could blank a clip that is still listed.
        if (auto* oldPlay = find<ui::Button>(list->getItem(0), "Button_yuyin"); oldPlay && oldPlay->isVisible()) {
            const int i = oldPlay->getTag();
            if (i >= 0 && std::size_t(i) < voiceUrls_.size()) voiceUrls_[std::size_t(i)].clear();
        }
        list->removeItem(0);
    }
    list->pushBackCustomItem(row);
    // The new row counts towards the list's height only after a layout, so jumping first would
    // stop short of it.
    list->forceDoLayout();
    list->jumpToBottom();
    // The player is looking at the record, so the dot that may have been lit at the top goes out
    // again.
    if (getRecordListIsShow() && isVisible()) {
        showRedDot(false);
        scene_->HeadTishidian();
    }
}

void ChatTools::playVoice(int index)
{
    // An empty address belongs to a clip whose row has been pushed out.
    if (index < 0 || std::size_t(index) >= voiceUrls_.size() || voiceUrls_[std::size_t(index)].empty()) return;
    IGameVoice* voice = voiceSlot();
    if (!voice) return;
    // The music stops only after the player is known to exist, because it is the player's callback
    // that brings the volume back.
    SoundFun::Instance()->pauseMusic();
    // The callback captures nothing, so the panel may be destroyed while the clip is still
    // playing.
    voice->PlayOnlineRecord(voiceUrls_[std::size_t(index)], [] { SoundFun::Instance()->restoreStoredMusicVolume(); });
}
