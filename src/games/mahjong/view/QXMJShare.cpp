// Sharing from the mahjong table: the chooser of WeChat friends or XianLiao, and a screenshot of the
// round result or the room end. The picture is shared once the capture has written it, never before.

#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/ui/Widget.h"
#include "framework/wechat/MissionWeiXin.h"
#include "games/mahjong/view/QXMJGameScence.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;

void QXMJGameScence::LoadSharePanel()
{
    if (share_) return;
    share_ = engine::SceneReader::instance().load(kShareFile);
    share_->setPosition(640, 360);
    share_->setTag(0);
    share_->setVisible(false);
    addChild(share_.get(), 70);
    auto bind = [this](const char* name, std::function<void()> fn) {
        if (auto* b = SceneLookups::descendant<engine::ui::Widget>(share_.get(), name))
            b->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
    };
    bind("Button_exit", [this] { share_->setVisible(false); });
    // Only the results are shared from the table, as a picture.
    bind("Button_haoyou", [this] { Button_WeiXinImagic(0); });
    bind("Button_xianliao", [this] { Button_WeiXinImagic(2); });
}

void QXMJGameScence::openShare()
{
    LoadSharePanel();
    share_->setVisible(true);
}

void QXMJGameScence::Button_WeiXinImagic(int tag)
{
    if (share_) share_->setVisible(false);
    const std::string file = tag == 2 ? "screenshot_XL.png" : "screenshot.png";
    engine::captureScreen(
        [](bool ok, const std::string& path) {
            if (!ok) {
                engine::log("QXMJGameScence::Button_WeiXinImagic: no screenshot, nothing shared");
                return;
            }
            MissionWeiXin::Instance()->shareScreenWeiXin(path, 0);
        },
        file);
}

}  // namespace QXMJ
