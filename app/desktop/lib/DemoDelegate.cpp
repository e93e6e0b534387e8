/*
 * Builds one scene at launch, with each widget hung under a single layer, and hands it to the
 * engine once the layer is full. After that the code here runs only when the button is clicked,
 * which raises clicks_ and rewrites two texts, or when the host moves to the background or back,
 * which stops or restarts the engine's animation. The delegate keeps only the count, not the
 * widgets.
 */
#include "app/desktop/lib/DemoDelegate.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/IntervalActions.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace desktop {

using namespace engine;

bool DemoDelegate::applicationDidFinishLaunching()
{
    Engine* e = Engine::instance();
    if (!e) return false;
    // A view that already exists is kept as it is.
    if (!e->hasView()) e->createView("GameBase");
    e->setDisplayStats(false);
    e->setAnimationInterval(1.0 / 60);

    auto scene = Scene::create();
    auto layer = Layer::create();
    layer->setName("demo");
    scene->addChild(layer.get());

    auto bg = Sprite::create("demo/background.png");
    bg->setName("background");
    bg->setPosition(640, 360);
    // The order of -1 keeps the picture behind its siblings, which are added without an order.
    layer->addChild(bg.get(), -1);

    auto greeting = Label::createWithTTF("欢迎来到棋牌演示", "", 40);
    greeting->setName("greeting");
    greeting->setTextColor({255, 230, 150, 255});
    greeting->setPosition(640, 620);
    greeting->setAnchorPoint({0.5f, 0.5f});
    layer->addChild(greeting.get());

    auto clicks = ui::Text::create("点击次数: 0", "", 28);
    clicks->setName("clicks");
    clicks->setAnchorPoint({0.5f, 0.5f});
    clicks->setPosition(640, 200);
    layer->addChild(clicks.get());

    auto button = ui::Button::create("demo/button.png", "demo/button_pressed.png");
    button->setName("start");
    button->setTitleText("开始");
    button->setTitleFontSize(32);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(640, 300);
    button->setTouchEnabled(true);
    // The smart handles end with this function, so the handler keeps bare pointers. They hold good
    // only while both texts stay in the tree beside the button, and the delegate must live as
    // long, since the handler writes its clicks_.
    ui::Text* clicksText = clicks.get();
    Label* greetingLabel = greeting.get();
    button->addClickEventListener([this, clicksText, greetingLabel](Ref*) {
        ++clicks_;
        clicksText->setString("点击次数: " + std::to_string(clicks_));
        greetingLabel->setString("你好，玩家！");
    });
    layer->addChild(button.get());

    auto list = ui::ListView::create();
    list->setName("list");
    list->setContentSize({260, 300});
    list->setPosition(60, 200);
    list->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    list->setBackGroundColor({30, 60, 90});
    list->setItemsMargin(8);
    // Four rows of 60 with three gaps of 8 take 264 of the list's 300, so the rows fit without
    // scrolling.
    for (int i = 1; i <= 4; ++i) {
        auto item = ui::Layout::create();
        item->setName("item" + std::to_string(i));
        item->setContentSize({240, 60});
        item->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
        item->setBackGroundColor(i % 2 ? Color3B(70, 110, 160) : Color3B(90, 140, 190));
        auto t = ui::Text::create("房间 " + std::to_string(i), "", 26);
        t->setName("title");
        // Anchored at its left middle, the title starts 16 from the row's edge whatever its
        // length, and y 30 centres it in the 60 high row.
        t->setAnchorPoint({0, 0.5f});
        t->setPosition(16, 30);
        item->addChild(t.get());
        list->pushBackCustomItem(item.get());
    }
    layer->addChild(list.get());

    auto spinner = Sprite::create("demo/spinner.png");
    spinner->setName("spinner");
    spinner->setPosition(1080, 360);
    spinner->setScale(1.5f);
    // A full turn ends at the angle it began with, so the repeats join without a jump.
    spinner->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    layer->addChild(spinner.get());

    e->runWithScene(scene);
    return true;
}

void DemoDelegate::applicationDidEnterBackground()
{
    if (Engine* e = Engine::instance()) e->stopAnimation();
}

void DemoDelegate::applicationWillEnterForeground()
{
    if (Engine* e = Engine::instance()) e->startAnimation();
}

}  // namespace desktop
