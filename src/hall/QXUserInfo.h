#pragma once

// The player information panel: head picture, nickname, id, diamonds, points and referrer, a scrolling
// location line, and the top-up, referral and head re-download buttons. Built once by the screen
// manager; the hall's head picture opens it.

#include <string>

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

namespace engine::ui {
class Text;
}

class QXUserInfo : public QX::ScenePanel, public QX::NodeSingleton<QXUserInfo> {
public:
    static constexpr const char* kSceneFile = "UserInfo/Node_UserInfo.csb";

    QXUserInfo();
    ~QXUserInfo() override;
    const char* typeName() const override { return "QXUserInfo"; }

    void button_showInfo();
    void EnterScence() override { button_showInfo(); }
    void ShowGPS();
    void SetGPSAddress(const std::string& text);
    void hideAll() override;
    void downPicCallBack(int code, const std::string& url, int userId, engine::Node* node);

    engine::ui::Text* gpsText() const { return gps_; }

private:
    void close();

    engine::Node* exit_ = nullptr;
    engine::ui::Text* gps_ = nullptr;
};
