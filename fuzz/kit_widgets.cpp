// Widget skins and widget files come from the resource folder, which a player can change. Any bytes
// must build some widgets (or none) without crashing, and every look-up and setter must stay safe on
// what was built. The input is a skin file and a widget file apart by a line "----"; without that
// line the same bytes serve as both.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/ui/WidgetFun.h"
#include "kit/ui/WidgetManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static engine::Engine* eng = [] {
        engine::setLogSink([](std::string_view) {});
        engine::setCoreLogSink([](const std::string&) {});
        engine::FileUtils::instance().setResourceRoot("/nonexistent-qx-fuzz/");
        engine::FileUtils::instance().setWritablePath("/nonexistent-qx-fuzz/w/");
        auto* e = engine::Engine::create(std::make_unique<engine::ManualClock>());
        e->runWithScene(engine::Scene::create());
        return e;
    }();
    std::string_view in(reinterpret_cast<const char*>(data), size);
    std::string_view skins = in, widgets = in;
    if (size_t cut = in.find("\n----\n"); cut != std::string_view::npos) {
        skins = in.substr(0, cut);
        widgets = in.substr(cut + 6);
    }
    WidgetManager* m = WidgetManager::Instance();
    m->addButtonCallback("Button_ok", [](engine::Ref*, const engine::SceneUserInfo*) {});
    m->loadSkinsFromText("fuzz-skins.xml", skins);
    auto holder = engine::Node::create();
    eng->getRunningScene()->addChild(holder);
    m->createFromText("fuzz-widgets.xml", widgets, holder.get());
    m->createWidget("a", holder.get());

    for (const char* name : {"a", "b", "Button_ok", "a:b", "a:", ":", "", "Card0"}) {
        engine::Node* n = WidgetFun::getChildWidget(holder.get(), name);
        WidgetFun::setText(holder.get(), name, "x");
        WidgetFun::setVisible(holder.get(), name, true);
        WidgetFun::setImagic(holder.get(), name, "p.png");
        WidgetFun::getUserPoint(n, "Pos2D");
        WidgetFun::getUserNumber(n, "HuScale");
        WidgetFun::setUserInfo(n, "k", "v");
        utility::refreshPic(n, 1, name);
        utility::refreshPic(n, 3, "");
    }
    engine::RefPtr<engine::Node> copy = holder->clone();
    eng->step(1.0 / 60);
    holder->removeFromParent();
    m->clear();
    engine::SceneLookups::resetMisses();
    return 0;
}
