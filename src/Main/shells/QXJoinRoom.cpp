/*
 * Loads the join-room panel from its scene file and names its node.
 */
#include "Main/shells/QXJoinRoom.h"

QXJoinRoom::QXJoinRoom() : QX::ScenePanel(kSceneFile, true) { setName("QXJoinRoom"); }
