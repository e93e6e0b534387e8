/*
 * Enters the hall through the base panel, then has the club layer shown.
 */
#include "Main/shells/QXHomeScence.h"

#include "Main/shells/QXClubScence.h"

QXHomeScence::QXHomeScence() : QX::ScenePanel(kSceneFile, false) { setName("QXHomeScence"); }

void QXHomeScence::EnterScence()
{
    QX::ScenePanel::EnterScence();
    QXClubScence::Instance()->showClubLayer();
}
