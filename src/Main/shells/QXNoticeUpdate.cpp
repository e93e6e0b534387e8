/*
 * Loads the notice board from its scene file and names its node.
 */
#include "Main/shells/QXNoticeUpdate.h"

QXNoticeUpdate::QXNoticeUpdate() : QX::ScenePanel(kSceneFile, true) { setName("QXNoticeUpdate"); }
