#include "kit/ui/PictureRefresh.h"

#include <string>

#include "engine/image/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ResourceContext.h"
#include "engine/ui/Sprite.h"
#include "kit/ui/WidgetFun.h"
#include "kit/util/PictureName.h"

namespace utility {

namespace {

constexpr std::string_view kDefaultKey = "DefaultPic";

std::string currentPicture(engine::Node* node)
{
    if (auto* s = dynamic_cast<engine::Sprite*>(node)) return s->getFileName();
    if (auto* v = dynamic_cast<engine::ui::ImageView*>(node)) return v->getRenderFile();
    return {};
}

void show(engine::Node* node, const std::string& picture)
{
    if (auto* s = dynamic_cast<engine::Sprite*>(node)) s->setTexture(picture);
    else if (auto* v = dynamic_cast<engine::ui::ImageView*>(node)) v->loadTexture(picture);
}

// Rescales so the node covers the same screen size as before the new picture.
void keepShownSize(engine::Node* node, engine::Size before, float sx, float sy)
{
    engine::Size after = node->getContentSize();
    if (before.width <= 0 || before.height <= 0 || after.width <= 0 || after.height <= 0) return;
    node->setScaleX(sx * before.width / after.width);
    node->setScaleY(sy * before.height / after.height);
}

}  // namespace

bool refreshPic(engine::Node* node, int code, std::string_view name)
{
    if (!node || (!dynamic_cast<engine::Sprite*>(node) && !dynamic_cast<engine::ui::ImageView*>(node))) {
        engine::log("refreshPic: %s is not a sprite or an image view", WidgetFun::nodePath(node).c_str());
        return false;
    }
    // Remembered before the first change, so a later failed download can put the default back.
    if (!engine::sceneUserValue(node, kDefaultKey)) WidgetFun::setUserInfo(node, kDefaultKey, currentPicture(node));

    std::string picture;
    if (code != 1) {
        picture = WidgetFun::getUserInfo(node, kDefaultKey);
        if (picture.empty()) return false;
    } else {
        std::string path = getPicPathByName(name, ".png");  // logs a refused name
        if (path.empty()) return false;
        auto* textures = engine::ResourceContext::textures();
        if (textures && textures->get(std::string(name))) picture = std::string(name);
        else if (engine::FileUtils::instance().isFileExist(path)) picture = path;
        else {
            engine::log("refreshPic: no stored picture \"%.*s\" (%s)", int(name.size()), name.data(), path.c_str());
            return false;
        }
    }
    const engine::Size before = node->getContentSize();
    const float sx = node->getScaleX(), sy = node->getScaleY();
    show(node, picture);
    keepShownSize(node, before, sx, sy);
    return true;
}

}  // namespace utility
