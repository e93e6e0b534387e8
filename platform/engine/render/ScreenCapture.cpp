/*
 * Turns a screenshot request into a capture queued on the main renderer. captureScreen checks the
 * name, resolves it to a path, then either hands path and callback to requestCapture or reports
 * failure through deliverOnEngineThread, so each branch passes the callback on once.
 */
#include "engine/render/ScreenCapture.h"

#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

// A relative name must stay inside the writable folder: the name may come from a share request.
bool staysInside(const std::string& name)
{
    for (const auto& part : std::filesystem::path(name)) {
        // Whole path parts are compared, so "a..b.png" passes while "shots/../a.png" is refused,
        // although it would end up inside.
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

void captureScreen(std::function<void(bool success, const std::string& path)> done, const std::string& fileName)
{
    const bool absolute = !fileName.empty() && fileName.front() == '/';
    if (fileName.empty() || (!absolute && !staysInside(fileName))) {
        log("render: screen capture refused: bad file name \"%s\"", fileName.c_str());
        deliverOnEngineThread(std::move(done), false, fileName);
        return;
    }
    const std::string path = absolute ? fileName : FileUtils::instance().writablePathFor(fileName);
    Renderer* r = Renderer::main();
    if (!r) {
        log("render: screen capture to %s failed: nothing is drawing", path.c_str());
        deliverOnEngineThread(std::move(done), false, path);
        return;
    }
    r->requestCapture(path, std::move(done));
}

}  // namespace engine
