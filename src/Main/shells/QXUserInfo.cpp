/*
 * Loads the player information panel from its scene file and names its node.
 */
#include "Main/shells/QXUserInfo.h"

QXUserInfo::QXUserInfo() : QX::ScenePanel(kSceneFile, true) { setName("QXUserInfo"); }
