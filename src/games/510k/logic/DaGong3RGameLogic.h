#pragma once

// Card logic of three-player dagong: the dagong rules on 40-card lists, a process-wide singleton.

#include "games/510k/logic/DaGongLogicCore.h"
#include "kit/KdSingleton.h"

namespace DaGong3R {

using BYTE = DaGong::BYTE;

class CGameLogic : public DaGong::DaGongLogicCore<40>, public KdSingleton<CGameLogic> {
public:
    CGameLogic() = default;
};

using tagAnalyseResult = CGameLogic::tagAnalyseResult;
using tagMagicResult = CGameLogic::tagMagicResult;
using tagDistributing = CGameLogic::tagDistributing;
using tagOutCardResult = CGameLogic::tagOutCardResult;

}  // namespace DaGong3R
