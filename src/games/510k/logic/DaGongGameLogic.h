#pragma once

// Card logic of dagong (27-card hands): a process-wide singleton.

#include "games/510k/logic/DaGongLogicCore.h"
#include "kit/KdSingleton.h"

namespace DaGong {

class CGameLogic : public DaGongLogicCore<27>, public KdSingleton<CGameLogic> {
public:
    CGameLogic() = default;
};

using tagAnalyseResult = CGameLogic::tagAnalyseResult;
using tagMagicResult = CGameLogic::tagMagicResult;
using tagDistributing = CGameLogic::tagDistributing;
using tagOutCardResult = CGameLogic::tagOutCardResult;

}  // namespace DaGong
