/*
 * Pins the byte sizes of the 40-card result and analysis structures at compile time.
 */
#include "games/510k/logic/DaGong3RGameLogic.h"

static_assert(sizeof(DaGong3R::tagOutCardResult) == 41);
static_assert(sizeof(DaGong3R::tagAnalyseResult) == 12 + 12 * 40);
