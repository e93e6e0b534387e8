#pragma once

// The notice board: three tabs (activities, system, disclaimer), each one picture the web service
// announces, downloaded once into the picture cache and shown in a clipped list.

#include <array>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

namespace engine::ui {
class Button;
class ImageView;
class ListView;
}  // namespace engine::ui

class QXNoticeUpdate : public QX::ScenePanel, public QX::NodeSingleton<QXNoticeUpdate> {
public:
    static constexpr const char* kSceneFile = "platform/gonggao/Node_gonggao.csb";
    static constexpr const char* kPath = "/admin/contract/GetAnnouncementInterface.aspx?";

    struct Slot {
        std::string id;
        std::string url;
        bool display = false;
    };

    QXNoticeUpdate();
    ~QXNoticeUpdate() override;
    const char* typeName() const override { return "QXNoticeUpdate"; }

    void button_showNotice();
    void EnterScence() override { button_showNotice(); }
    void TestUpdateUrl();
    void UpdateGongGao(const rapidjson::Document* document);
    void ReadJson(const rapidjson::Document* document);
    void ShowUpdateImage(int tab);
    void setButton(int tab);
    void downPicCallBack(int code, const std::string& name, bool afterDownload);
    bool IsUpdateNotice() const;
    void hideAll() override;

    // The slot URL's last path part, cut before its last ".".
    static std::string pictureName(const std::string& url);
    const Slot& slot(int i) const { return slots_[size_t(i)]; }
    engine::ui::ListView* list() const { return list_.get(); }
    engine::ui::ImageView* imageView() const { return image_.get(); }

private:
    void newList(bool bounce);
    void removeImageView();

    std::array<Slot, 3> slots_{};
    std::array<engine::ui::Button*, 3> tabs_{};
    engine::RefPtr<engine::Node> clip_;
    engine::RefPtr<engine::ui::ListView> list_;
    engine::RefPtr<engine::ui::ImageView> image_;
    std::string shownName_;
    int request_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
