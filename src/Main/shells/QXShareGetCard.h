#pragma once

// The share-for-cards panel: built once by the screen manager from its scene file, shown and hidden with the others.
// Its own behaviour lands with its screen; the manager already reaches it through Instance().

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXShareGetCard : public QX::ScenePanel, public QX::NodeSingleton<QXShareGetCard> {
public:
    static constexpr const char* kSceneFile = "MianfeiFangka/Node_fangka.csb";

    QXShareGetCard();
    const char* typeName() const override { return "QXShareGetCard"; }
};
