/*
 * Passes the scene file to the shared panel base and names the node.
 */
#include "Main/shells/QXCustomerService.h"

QXCustomerService::QXCustomerService() : QX::ScenePanel(kSceneFile, true) { setName("QXCustomerService"); }
