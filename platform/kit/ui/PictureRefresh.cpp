/*
 * Turns the result code of a download into a picture for one node and shows it through
 * WidgetFun::setImagic. The default picture is kept in the node's own user info, so no table of
 * nodes is needed here.
 */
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

}  // namespace

bool refreshPic(engine::Node* node, int code, std::string_view name)
{
    // A null node ends here too; nodePath gives "(none)" for it.
    if (!node || (!dynamic_cast<engine::Sprite*>(node) && !dynamic_cast<engine::ui::ImageView*>(node))) {
        engine::log("refreshPic: %s is not a sprite or an image view", WidgetFun::nodePath(node).c_str());
        return false;
    }
    // Remembered before the first change, so a later failed download can put the default back.
    if (!engine::sceneUserValue(node, kDefaultKey)) WidgetFun::setUserInfo(node, kDefaultKey, currentPicture(node));

    std::string picture;
    // Codes 2 and 3 take this way alike. A node that had no picture at its first refresh has an
    // empty default, so it is left unchanged and the answer is false.
    if (code != 1) {
        picture = WidgetFun::getUserInfo(node, kDefaultKey);
        if (picture.empty()) return false;
    } else {
        // Built even when the cache may hold the picture, because this call is also the check on
        // the name: a refused name stops before the cache is asked.
        std::string path = getPicPathByName(name, ".png");  // logs a refused name
        if (path.empty()) return false;
        auto* textures = engine::ResourceContext::textures();
        // The cache key is the bare name, the file path has the ".png"; when both exist the cached
        // texture wins.
        if (textures && textures->get(std::string(name))) picture = std::string(name);
        else if (engine::FileUtils::instance().isFileExist(path)) picture = path;
        else {
            engine::log("refreshPic: no stored picture \"%.*s\" (%s)", int(name.size()), name.data(), path.c_str());
            return false;
        }
    }
    return WidgetFun::setImagic(node, picture);  // keeps the size on screen
}

}  // namespace utility
