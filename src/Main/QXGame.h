#pragma once

// The root layer of the one engine scene of the run: reads the widget skins and the two script
// tables (every later script look-up depends on them), puts up the sign-in background and creates
// the screen manager. Back, Escape and Backspace go to the screen manager's back-key chain.

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"

class QXScenceManager;

class QXGame : public engine::Layer {
public:
    static constexpr const char* kSkinFile = "Script/QXWidgetSkin.xml";
    static constexpr const char* kValueFile = "Script/QXScriptValue.xml";
    static constexpr const char* kStringFile = "Script/QXScriptValueStr.xml";
    static constexpr const char* kChatStringFile = "Script/ChatTalkTxt.xml";  // the chat panel's phrases
    static constexpr const char* kBackground = "ScenceLogin/loginBg.png";

    // A scene holding one initialised QXGame; a failed initialisation leaves it empty.
    static engine::RefPtr<engine::Scene> scene();

    QXGame();
    ~QXGame() override;
    bool init();

    QXScenceManager* manager() const { return manager_.get(); }

    void onKeyReleased(engine::KeyCode code, engine::Event* e) override;
    const char* typeName() const override { return "QXGame"; }

private:
    // Held so that the run ends with every screen freed (the leak checker sees the whole run).
    engine::RefPtr<QXScenceManager> manager_;
};
