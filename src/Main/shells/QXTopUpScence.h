#pragma once

// The top-up and shop screen. button_showTop(tab) opens it on a tab (1: diamonds).

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXTopUpScence : public QX::ScenePanel, public QX::NodeSingleton<QXTopUpScence> {
public:
    static constexpr const char* kSceneFile = "platform/buy/Node_chong.csb";

    QXTopUpScence();
    void button_showTop(int tab);
    int currentTab() const { return tab_; }
    const char* typeName() const override { return "QXTopUpScence"; }

private:
    int tab_ = 0;
};
