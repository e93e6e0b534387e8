/*
 * Loads the game records panel from its scene file and names its node.
 */
#include "Main/shells/QXGameRecord.h"

QXGameRecord::QXGameRecord() : QX::ScenePanel(kSceneFile, true) { setName("QXGameRecord"); }
