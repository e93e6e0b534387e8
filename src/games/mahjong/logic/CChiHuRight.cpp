#include "games/mahjong/logic/CChiHuRight.h"

namespace QXMJ {

CChiHuRight& CChiHuRight::operator=(std::uint32_t right)
{
    if (IsValidRight(right))
        m_dwRight[0] = right;
    else if (IsValidRight(~right))
        m_dwRight[0] = ~right;
    return *this;
}

CChiHuRight CChiHuRight::operator&(std::uint32_t right) const
{
    // An invalid right is present in no set: answering with a copy of the whole set would make
    // "has this right" true for any winner.
    CChiHuRight result;
    if (IsValidRight(right)) result.m_dwRight[0] = m_dwRight[0] & right;
    return result;
}

bool CChiHuRight::SetRightData(const std::uint32_t* words, std::uint8_t n)
{
    if (n > kMaxRightCount) return false;
    if (n == 1) {
        if (words == nullptr) return false;
        m_dwRight[0] = words[0];
    }
    return true;
}

}  // namespace QXMJ
