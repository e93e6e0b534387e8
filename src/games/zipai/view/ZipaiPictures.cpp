/*
 * Sets a picture on an image widget by file name, after checking that the file exists.
 */
#include "games/zipai/view/ZipaiPictures.h"

#include <unordered_map>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/ImageView.h"

namespace PaoHuZi {

namespace {

// The answer is kept per name until the program ends, so a file that appears later is not noticed.
bool pictureExists(const std::string& name)
{
    static std::unordered_map<std::string, bool> known;
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, engine::FileUtils::instance().isFileExist(name)).first;
    return it->second;
}

}  // namespace

int& missingPictureCount()
{
    static int n = 0;
    return n;
}

void loadPicture(engine::Node* n, const std::string& name)
{
    // A null node, or one that is not an image view, is passed over without being counted.
    auto* image = dynamic_cast<engine::ui::ImageView*>(n);
    if (!image) return;
    if (name.empty() || !pictureExists(name)) {
        ++missingPictureCount();
        engine::log("QXPaoHuZiGameScence: no picture %s", name.c_str());
        return;
    }
    image->loadTexture(name);
}

}  // namespace PaoHuZi
