#pragma once

// The hall: the player's texts, the marquee, the buttons to every hall panel and the slide-in list
// of rooms created for others (enter, inspect, dissolve, share). It is the private-room flow's home
// sink, the location sink, and the sink of the login server's room and player answers.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "framework/missions/CGPReqPlayerInfoMission.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"
#include "framework/wechat/MissionGaode.h"
#include "kit/server/CServerListData.h"

namespace engine::ui {
class ListView;
class Widget;
}  // namespace engine::ui

class QXHomeScence : public QX::ScenePanel,
                     public IServerListDataSink,
                     public IGaodeMissionSink,
                     public ICGPReqPlayerInfoSink,
                     public QX::IRoomInfoMissonSink,
                     public QX::NodeSingleton<QXHomeScence> {
public:
    static constexpr const char* kSceneFile = "platform_home/NodeHome.csb";
    static constexpr const char* kDetailFile = "platform_home/HomeNodeDetail.csb";
    static constexpr const char* kShareFile = "platform/ExitUi/Fenxiang_choose.csb";
    static constexpr int kDetailSeats = 6;

    QXHomeScence();
    ~QXHomeScence() override;

    void EnterScence() override;
    void hideAll() override;
    void upPlayerInfo();
    void refresHead(int code);
    void RefreshRoomList();
    void ShowRoomList();
    void CloseRoomList();
    void FangkaDeficiency();
    // The home buttons keep one look whether or not a room is held; the hook stays for its callers.
    void setBtnState() {}
    void GetHomeScenceHttpMessage();
    void UpdatePaomadeng(const std::string& text);
    void LoadSharePanel();
    void Button_Exit();

    // IGaodeMissionSink
    void setGeographicalPosition(const std::string& json) override;
    // ICGPReqPlayerInfoSink
    void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl) override;
    void onQueryUserRoominfo(DBO_GP_CreateRoomResoult* info) override;
    void onDissvoleGameRoominfo(DBO_GP_DaiRenDissResoult* info) override;
    void onQueryDRGame(int value) override;
    // IRoomInfoMissonSink
    void PrivateRoomInfo(CMD_GF_Private_Room_Info* info) override;
    void PrivateWeixinRoominfo(CMD_GF_Private_Room_Info* info) override;

    // The marquee reply: shows the strip with the text, or hides it.
    void onMarqueeReply(const rapidjson::Value* document);

    engine::ui::ListView* roomList() const { return list_; }
    engine::Node* detailPanel() const { return detail_.get(); }
    engine::Node* sharePanel() const { return share_.get(); }
    int rememberedServer() const { return serverId_; }
    const CMD_GF_Private_Room_Info& lastRoomInfo() const { return roomInfo_; }
    // The user id shown in each detail slot (0: empty).
    const std::array<uint32_t, kDetailSeats>& detailUsers() const { return detailUsers_; }
    CGPReqPlayerInfoMission& mission() { return *mission_; }

    const char* typeName() const override { return "QXHomeScence"; }

private:
    void bindButtons();
    void addRoomRow(int serverId, uint32_t roomNumber, bool waiting);
    void showHead(engine::Node* sprite, const std::string& url, uint32_t userId);
    engine::Node* detailSlot(int i) const;

    std::unique_ptr<CGPReqPlayerInfoMission> mission_;
    int serverId_ = 0;
    CMD_GF_Private_Room_Info roomInfo_;
    std::array<uint32_t, kDetailSeats> detailUsers_{};

    engine::Node* bg_ = nullptr;
    engine::Node* head_ = nullptr;
    engine::Node* marquee_ = nullptr;
    engine::Node* marqueeStrip_ = nullptr;
    engine::Node* marqueeText_ = nullptr;
    engine::Node* roomStrip_ = nullptr;
    engine::ui::ListView* list_ = nullptr;
    engine::ui::Widget* rowTemplate_ = nullptr;
    engine::RefPtr<engine::Node> detail_;
    engine::RefPtr<engine::Node> share_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
