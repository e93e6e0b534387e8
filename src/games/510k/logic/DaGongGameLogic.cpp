/*
 * Pins the byte sizes of the 27-card result and analysis structures at compile time.
 */
#include "games/510k/logic/DaGongGameLogic.h"

static_assert(sizeof(DaGong::tagOutCardResult) == 28);
static_assert(sizeof(DaGong::tagAnalyseResult) == 12 + 12 * 27);
