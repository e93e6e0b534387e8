#pragma once

// The picture strip at the left of the hall: a clipped page view that turns through advertising
// pictures on its own, one step every two seconds. Three built-in pictures stand from the start; the
// web service names further ones, which take their turn once they are in the picture cache. A touch
// opens the agent list.

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/core/Node.h"
#include "kit/KdSingleton.h"

namespace engine::ui {
class PageView;
}
namespace engine {
class ClippingNode;
}

class RollAdvertisement : public engine::Node {
public:
    static constexpr const char* kSceneFile = "platform_home/Node_leftRoll.csb";
    static constexpr const char* kPath = "/advert/dali_proxylist.aspx";
    static constexpr int kBuiltIn = 3;

    static RollAdvertisement* Instance() { return instance_; }
    static bool hasInstance() { return instance_ != nullptr; }
    static engine::RefPtr<RollAdvertisement> create();
    ~RollAdvertisement() override;
    const char* typeName() const override { return "RollAdvertisement"; }

    void ShowNode();
    void TestUpdateUrl();
    void HideAll();
    void startRoll();
    void stopRoll();
    void AddUpdataPageView();
    void UpdateRoll(float dt);
    void UpdateGuanggao(const rapidjson::Document* document);
    void AdvReadJson(const rapidjson::Document* document);
    void UpdataImage();
    void downPicCallBack(int code, const std::string& name, bool add);

    static std::string builtInPicture(int n);
    static std::string pictureName(const std::string& id) { return "Image_GuangGao" + id; }

    engine::ui::PageView* pageView() const { return pages_.get(); }
    engine::Node* root() const { return root_.get(); }
    int entryCount() const { return count_; }
    int nextIndex() const { return next_; }
    const std::vector<std::string>& cachedPaths() const { return cached_; }
    // The background picture of each page, in order.
    std::vector<std::string> pagePictures() const;

private:
    RollAdvertisement();
    void appendPage(const std::string& picture);

    static RollAdvertisement* instance_;
    engine::RefPtr<engine::Node> root_;
    engine::RefPtr<engine::ClippingNode> clip_;
    engine::RefPtr<engine::ui::PageView> pages_;
    int ticks_ = 0;
    int count_ = 0;
    int next_ = 0;
    std::vector<std::string> ids_, urls_, cached_;
    std::string lastName_;
    int request_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
