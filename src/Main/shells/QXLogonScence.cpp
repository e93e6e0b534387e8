/*
 * Sets up the sign-in screen from its scene file and node name.
 */
#include "Main/shells/QXLogonScence.h"

QXLogonScence::QXLogonScence() : QX::ScenePanel(kSceneFile, false) { setName("QXLogonScence"); }
