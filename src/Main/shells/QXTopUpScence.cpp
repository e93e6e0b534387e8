/*
 * Stores the requested tab before entering, so it is current during entry.
 */
#include "Main/shells/QXTopUpScence.h"

QXTopUpScence::QXTopUpScence() : QX::ScenePanel(kSceneFile, true) { setName("QXTopUpScence"); }

void QXTopUpScence::button_showTop(int tab)
{
    tab_ = tab;
    EnterScence();
}
