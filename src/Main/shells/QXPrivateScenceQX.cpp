/*
 * Sets up the room-creation screen from its scene file and node name.
 */
#include "Main/shells/QXPrivateScenceQX.h"

QXPrivateScenceQX::QXPrivateScenceQX() : QX::ScenePanel(kSceneFile, true) { setName("QXPrivateScenceQX"); }
