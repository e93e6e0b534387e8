/*
 * Brings the client up on the engine and passes background and foreground changes on to it. Launch
 * configures the engine first, then runs the opening scene, and then starts the voice message
 * pump, voice manager and log system. A missing engine ends the launch with false before any of
 * that. The pump is the one object held here beyond launch, and the destructor stops it.
 */
#include "Main/AppDelegate.h"

#include "Main/QXGame.h"
#include "Main/QXScenceManager.h"
#include "engine/core/Engine.h"
#include "engine/services/FileUtils.h"
#include "framework/device/DispatchMsgNode.h"
#include "framework/device/YvVoiceManager.h"
#include "framework/game/QXGameManager.h"
#include "framework/log/FileLogger.h"
#include "framework/log/QXLog.h"

AppDelegate::AppDelegate(std::string resourceKey) : resourceKey_(std::move(resourceKey)) {}

AppDelegate::~AppDelegate()
{
    // Null when launch never got as far as making the pump.
    if (voicePump_) voicePump_->stopDispatch();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    engine::Engine* e = engine::Engine::instance();
    if (!e) {
        QX::QXLog::logError("AppDelegate::applicationDidFinishLaunching no engine");
        return false;
    }
    // A view that already exists is kept.
    if (!e->hasView()) e->createView("GameBase");
    e->setDisplayStats(false);
    e->setAnimationInterval(1.0 / 60);
    e->random().seed(static_cast<uint64_t>(e->clock().wallSeconds()));
    // Set before the first scene is made, so that encrypted resources it loads find the key.
    if (!resourceKey_.empty()) engine::FileUtils::instance().setResourceKey(resourceKey_);

    e->runWithScene(QXGame::scene());

    // A second launch call keeps the running pump instead of replacing it.
    if (!voicePump_) {
        voicePump_ = engine::make<QX::DispatchMsgNode>();
        voicePump_->startDispatch();
    }
    QX::YvVoiceManager::GetInstance()->Init();

    QX::initLogSystem(engine::FileUtils::instance().getWritablePath());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    if (auto* e = engine::Engine::instance()) e->stopAnimation();
    QX::QXLog::logInfo("AppDelegate::applicationDidEnterBackground");
    if (QX::QXGameManager::hasInstance()) QX::QXGameManager::Instance()->applicationDidEnterBackground();
    if (auto* m = QXScenceManager::Instance()) m->applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground()
{
    if (auto* e = engine::Engine::instance()) e->startAnimation();
    QX::QXLog::logInfo("AppDelegate::applicationWillEnterForeground");
    if (QX::QXGameManager::hasInstance()) QX::QXGameManager::Instance()->applicationWillEnterForeground();
    if (auto* m = QXScenceManager::Instance()) m->applicationWillEnterForeground();
}
