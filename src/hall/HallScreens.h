#pragma once

// The hall screens this folder opens. Those not built yet are still the start-up library's shells.

#include "Main/shells/QXApplyAgent.h"
#include "Main/shells/QXClubScence.h"
#include "Main/shells/QXCustomerService.h"
#include "Main/shells/QXGameRecord.h"
#include "hall/QXJoinRoom.h"
#include "hall/QXLogonScence.h"
#include "Main/shells/QXNoticeUpdate.h"
#include "hall/QXPrivateScenceQX.h"
#include "Main/shells/QXShareGetCard.h"
#include "Main/shells/QXTopUpScence.h"
#include "hall/QXUpdateVersions.h"
#include "Main/shells/QXUserInfo.h"
