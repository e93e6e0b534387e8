#pragma once

// Free diamonds outside the games. The card panel binds the player to a referrer and lists the
// players this one invited; the share panel shares the download link with WeChat friends or in
// Xianliao, or the share picture to the moments, and the web service rewards a finished share.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"
#include "framework/wechat/MissionWeiXin.h"

namespace engine::ui {
class EditBox;
class ListView;
class PageView;
}  // namespace engine::ui

struct SpreaderReward {
    int userid = 0;
    std::string nickName;
    std::string addtime;
};

class QXShareGetCard : public QX::ScenePanel,
                       public QX::NodeSingleton<QXShareGetCard>,
                       public IWeiXinMissionSink,
                       public IWeixinMissionShareSink {
public:
    static constexpr const char* kSceneFile = "MianfeiFangka/Node_fangka.csb";
    static constexpr const char* kShareFile = "MianfeiFangka/Fenxiang_Node.csb";
    static constexpr const char* kListPath = "/advert/bindingList.aspx";
    static constexpr const char* kSharePicturePath = "/ShareList.aspx";
    static constexpr const char* kSearchPath = "/advert/SearchSharing.aspx";
    static constexpr const char* kRewardPath = "/advert/AddSharing.aspx";
    static constexpr const char* kBindingPath = "/binding.aspx";
    // Six: user ids have five or six digits.
    static constexpr int kReferrerDigits = 6;

    QXShareGetCard();
    ~QXShareGetCard() override;
    const char* typeName() const override { return "QXShareGetCard"; }

    void button_showShareCard();
    void ShowShareCard();
    void button_showWeiXinShare();
    void EnterScence() override { button_showShareCard(); }
    void hideAll() override;

    // IWeixinMissionShareSink
    void onShareCallBack() override;

    // The login server's answer to a referrer (GBK text).
    void getSuccessMessage(const std::string& gbk);
    void getErrorMessage(const std::string& gbk);

    void onBindingList(const rapidjson::Document* d);
    void onSharePicture(const rapidjson::Document* d);
    void onShareReward(const rapidjson::Document* d);
    void onBindingReward(const rapidjson::Document* d, const std::string& gbk);

    void enterReferrer();
    void momentsShare();
    void friendsShare(int kind);

    engine::Node* cardPanel() const { return sceneRoot(); }
    engine::Node* sharePanel() const { return share_.get(); }
    engine::ui::EditBox* referrerBox() const { return edit_; }
    engine::ui::ListView* playerList() const;
    const std::vector<SpreaderReward>& invited() const { return invited_; }
    int headCount() const { return headCount_; }
    bool momentsPending() const { return moments_; }
    bool friendsPending() const { return friends_; }
    const std::string& sharePictureVersion() const { return version_; }
    std::string sharePictureName() const { return "share_image" + version_; }

private:
    void buildCard();
    void buildShare();
    void syncTabs();
    void showOwnId();
    void showTextNode(const std::string& utf8);
    void showTextScript(const std::string& key, const std::string& hash = "");
    int send(const std::string& pathAndQuery, std::function<void(rapidjson::Document*)> fn);
    void downloadSharePicture();
    engine::Node* cardNode(std::string_view name) const;

    engine::RefPtr<engine::Node> share_;
    engine::ui::PageView* pages_ = nullptr;
    engine::ui::PageView* header_ = nullptr;
    engine::ui::EditBox* edit_ = nullptr;
    std::string title_, description_;
    std::string version_, pictureUrl_;
    std::vector<SpreaderReward> invited_;
    int announced_ = 0;
    int headCount_ = 0;
    bool friends_ = false;
    bool moments_ = false;
    std::vector<int> requests_;
};
