#include "Main/shells/QXSetScence.h"

// The panel's tree sits at its own origin; the screen manager places the panel at (640, 360).
QXSetScence::QXSetScence() : QX::ScenePanel(kSceneFile, false) { setName("QXSetScence"); }
