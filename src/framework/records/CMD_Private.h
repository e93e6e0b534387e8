#pragma once
// The wire records live with the kit, which reads them off the connection.
#include "kit/records/CMD_Private.h"
