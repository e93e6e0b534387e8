/*
 * Loads the update panel from its scene file and names its node.
 */
#include "Main/shells/QXUpdateVersions.h"

QXUpdateVersions::QXUpdateVersions() : QX::ScenePanel(kSceneFile, true) { setName("QXUpdateVersions"); }
