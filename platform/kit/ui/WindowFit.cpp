#include "kit/ui/WindowFit.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/services/Log.h"
#include "kit/util/ScriptData.h"

namespace utility {

engine::Size designSizeFromScript()
{
    const ScriptData* data = ScriptData::Instance();
    const float w = data->getValueFloat("UseWidth", 0);
    const float h = data->getValueFloat("UseHeight", 0);
    if (w > 0 && h > 0) return engine::Size{w, h};
    engine::Engine* eng = engine::Engine::instance();
    const engine::Size fallback = eng ? eng->getDesignSize() : engine::Size{1280, 720};
    static bool reported = false;
    if (!reported) {
        reported = true;
        engine::log("fitToWindow: script values UseWidth/UseHeight missing or not positive; using %gx%g",
                    static_cast<double>(fallback.width), static_cast<double>(fallback.height));
    }
    return fallback;
}

void fitToWindow(engine::Node* node)
{
    engine::Engine* eng = engine::Engine::instance();
    if (!node || !eng) {
        engine::log("fitToWindow: %s", !node ? "no node" : "no engine");
        return;
    }
    const engine::Size design = designSizeFromScript();
    // The window measured in world units: where the engine stretches its own design size over the
    // pixels, that stretch is already done and must not be applied a second time.
    const engine::Size win = eng->getVisibleSize();
    node->setScale(win.width / design.width, win.height / design.height);
}

}  // namespace utility
