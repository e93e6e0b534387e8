/*
 * Loads the share-for-cards panel from its scene file and names its node.
 */
#include "Main/shells/QXShareGetCard.h"

QXShareGetCard::QXShareGetCard() : QX::ScenePanel(kSceneFile, true) { setName("QXShareGetCard"); }
