#pragma once

// Hu-right bit set: one 32-bit word of rights the server reports for a winner. Only words whose top
// nibble is 0 are rights; a word whose complement has the top nibble 0 is taken as that complement
// (the server may send a right negated); anything else is refused.

#include <cstdint>

namespace QXMJ {

class CChiHuRight {
public:
    static constexpr std::uint8_t kMaxRightCount = 1;

    CChiHuRight() = default;

    CChiHuRight& operator=(std::uint32_t right);
    CChiHuRight operator&(std::uint32_t right) const;

    bool IsEmpty() const { return m_dwRight[0] == 0; }
    // Copies n words (0 or 1); more is refused with false and changes nothing.
    bool SetRightData(const std::uint32_t* words, std::uint8_t n);
    std::uint32_t GetRightWord() const { return m_dwRight[0]; }

    static bool IsValidRight(std::uint32_t right) { return (right & 0xF0000000u) == m_dwRightMask[0]; }

private:
    static constexpr std::uint32_t m_dwRightMask[kMaxRightCount] = {0};
    std::uint32_t m_dwRight[kMaxRightCount] = {0};
};

}  // namespace QXMJ
