/*
 * Starts the client's user interface under one root layer. scene() makes the layer and runs
 * init(), which loads the skins and script tables, then adds the background and last creates the
 * screen manager, whose constructor hangs its own root on this layer and opens the sign-in screen.
 * The layer holds the manager until its own destruction.
 */
#include "Main/QXGame.h"

#include "Main/QXScenceManager.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/Sprite.h"
#include "framework/log/QXLog.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/WidgetManager.h"
#include "kit/ui/WindowFit.h"
#include "kit/util/ScriptData.h"

engine::RefPtr<engine::Scene> QXGame::scene()
{
    auto s = engine::Scene::create();
    auto layer = engine::make<QXGame>();
    if (layer->init()) s->addChild(layer.get());
    return s;
}

QXGame::QXGame() { setName("QXGame"); }

QXGame::~QXGame()
{
    // Members are destroyed only after this body ends, so without this reset the screens would
    // outlive the HTTP client.
    manager_.reset();
    engine::HttpClient::destroyInstance();
}

bool QXGame::init()
{
    WidgetManager::Instance()->loadSkins(kSkinFile);
    ScriptData::Instance()->loadValues(kValueFile);
    ScriptData::Instance()->loadStrings(kStringFile);
    ScriptData::Instance()->loadStrings(kChatStringFile);

    setTouchMode(TouchMode::AllAtOnce);
    setTouchEnabled(true);
    setKeyboardEnabled(true);

    SoundFun::Instance()->setButtonEffectOn(true);

    auto holder = engine::Node::create();
    holder->setName("LoginBgHolder");
    auto bg = engine::Sprite::create(kBackground);
    bg->setPosition(640, 360);
    holder->addChild(bg.get());
    addChild(holder.get());
    utility::fitToWindow(holder.get());

    manager_ = engine::make<QXScenceManager>(this);
    utility::fitToWindow(manager_->getRootNode());
    return true;
}

void QXGame::onKeyReleased(engine::KeyCode code, engine::Event*)
{
    if (code != engine::KeyCode::Back && code != engine::KeyCode::Backspace) return;
    // Instance() is null while no manager exists, and the key is then ignored.
    if (auto* m = QXScenceManager::Instance()) m->BackKey();
}
