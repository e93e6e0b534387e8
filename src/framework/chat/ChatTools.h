#pragma once

// The chat panel of a table: quick phrases, emoji, a typed line of at most 20 characters, and the
// record of every table talk the table receives (voice clips as play buttons), at most setMsgGross
// rows: the oldest row goes first, and a voice clip that goes can no longer be played.
//
// Talk from other players names files: the phrase's sound and the emoji's picture. Only the files
// this panel itself offers are accepted (its phrase sounds for either gender, "liaotian/image/EE0.png"
// to "EE47.png"); a talk naming anything else adds no row, so a peer cannot make this client load or
// play a file of its choosing.

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/EditBox.h"
#include "kit/records/CMD_Frame.h"

class GameBase;
class GamePlayer;
class IGameVoice;

namespace engine::ui {
class ListView;
}

class ChatTools : public engine::Node, public engine::ui::EditBoxDelegate {
public:
    static constexpr const char* kPanelFile = "liaotian/Node_liaotian.csb";
    static constexpr const char* kOwnRowFile = "liaotian/Node_my.csb";
    static constexpr const char* kOtherRowFile = "liaotian/Node_Record.csb";
    static constexpr int kEmojiRows = 6;
    static constexpr int kEmojiColumns = 8;
    static constexpr int kEmojiCount = kEmojiRows * kEmojiColumns;
    static constexpr int kTextLimit = 20;
    static constexpr int kDefaultRecordLimit = 20;

    static engine::RefPtr<ChatTools> create(GamePlayer* localPlayer, int phraseCount, const std::string& keyPrefix,
                                            GameBase* gameScene);
    // The voice manager that plays recorded clips; installed by its owner.
    static void setVoice(IGameVoice* voice);

    static std::string emojiFile(int index);
    bool isOwnEmoji(const std::string& file) const;
    // The sound file of phrase i (from 0) for a gender, from the table's sound family.
    std::string phraseSound(uint8_t gender, int index) const;
    std::string phraseText(int index) const;

    void setMsgGross(int count) { recordLimit_ = count > 0 ? count : 1; }
    bool getRecordListIsShow() const;
    void setTalkAll(CMD_GR_C_TableTalk* talk, bool flag);
    void switchoverButton(int tab);
    void ButtonShow(engine::Ref* sender, int tab);

    void sendPhrase(int index);
    void sendEmoji(int index);
    void playVoice(int index);

    void editBoxReturn(engine::ui::EditBox* box) override;

    engine::ui::ListView* recordList() const { return lists_[2]; }
    engine::ui::EditBox* inputLine() const { return input_.get(); }
    const std::vector<std::string>& voiceUrls() const { return voiceUrls_; }
    const CMD_GR_C_TableTalk& lastTalk() const { return lastTalk_; }
    const char* typeName() const override { return "ChatTools"; }

    ChatTools() = default;
    ~ChatTools() override;

private:
    bool init(GamePlayer* localPlayer, int phraseCount, const std::string& keyPrefix, GameBase* gameScene);
    void buildPhrases();
    void buildEmoji();
    void buildInput();
    void showRedDot(bool on);
    void closePanel();

    GamePlayer* localPlayer_ = nullptr;
    GameBase* scene_ = nullptr;
    std::string keyPrefix_;
    int phraseCount_ = 0;
    int recordLimit_ = kDefaultRecordLimit;
    engine::RefPtr<engine::Node> root_;
    engine::ui::ListView* lists_[3] = {nullptr, nullptr, nullptr};
    engine::Node* highlights_[3] = {nullptr, nullptr, nullptr};
    engine::Node* redDot_ = nullptr;
    engine::RefPtr<engine::ui::EditBox> input_;
    std::vector<std::string> voiceUrls_;
    CMD_GR_C_TableTalk lastTalk_{};
};
