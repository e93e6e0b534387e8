/*
 * Passes the scene file to the shared panel base and names the node.
 */
#include "Main/shells/QXApplyAgent.h"

QXApplyAgent::QXApplyAgent() : QX::ScenePanel(kSceneFile, true) { setName("QXApplyAgent"); }
