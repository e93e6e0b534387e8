#pragma once

// The version check: the web service announces a version; when it differs from the application's,
// the update panel shows its picture and a button to the download page, forced (update only) or
// optional (update or close). It tells the sign-in screen whether it showed the panel, so the
// automatic sign-in waits. After each logon it also asks whether this version earns an award.

#include <functional>
#include <string>

#include <rapidjson/document.h>

#include "engine/core/EventListener.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

namespace engine::ui {
class Button;
class ImageView;
class ListView;
}  // namespace engine::ui

class QXUpdateVersions : public QX::ScenePanel, public QX::NodeSingleton<QXUpdateVersions> {
public:
    static constexpr const char* kSceneFile = "LogonUpdate/Node_LogonUpdate.csb";
    static constexpr const char* kVersionPath = "/version_update.aspx";
    static constexpr float kOptionalUpdateX = 154;

    QXUpdateVersions();
    ~QXUpdateVersions() override;

    void LoadingUrl();
    void SetFunctionIsUpdate(std::function<void(bool)> callback) { callback_ = std::move(callback); }
    bool IsUpdateNotice() const;
    bool isForeUpdate() const { return status_.empty() || status_ == "1"; }
    void ContrastVersions();
    void hideAll() override;

    // Only equality counts, after the first character of each is dropped; an empty one is no update.
    static bool versionsDiffer(const std::string& app, const std::string& announced);

    // The replies, as the web request delivers them (null: no JSON).
    void onVersionReply(const rapidjson::Value* document);
    void onAwardReply(const rapidjson::Value* document);

    const std::string& version() const { return version_; }
    const std::string& images() const { return images_; }
    const std::string& download() const { return download_; }
    const std::string& status() const { return status_; }
    const std::string& pictureName() const { return pictureName_; }
    engine::ui::Button* updateButton() const { return update_; }
    engine::ui::Button* closeButton() const { return notYes_; }
    engine::ui::ListView* list() const { return list_; }

    const char* typeName() const override { return "QXUpdateVersions"; }

private:
    void ShowUpdateImage();
    void Button_Update();
    void claimTouches(bool on);

    engine::ui::ListView* list_ = nullptr;
    engine::ui::Button* update_ = nullptr;
    engine::ui::Button* notYes_ = nullptr;
    engine::RefPtr<engine::ui::ImageView> picture_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> swallow_;
    std::string version_, images_, download_, status_;
    std::string pictureName_;
    std::function<void(bool)> callback_;
};
