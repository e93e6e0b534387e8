/*
 * Answers questions about a seat's user by forwarding each one to the attached user item. Nothing
 * is cached here, so a change of item through setUserItem shows in the next call. The plain
 * getters test the item pointer themselves, while the head address and the location values go
 * through GetUserInfo and test its result.
 */
#include "framework/seat/GamePlayer.h"

#include "kit/records/WireBytes.h"
#include "kit/util/GbkText.h"

uint16_t GamePlayer::GetTableID() const { return m_pUserItem ? m_pUserItem->GetTableID() : 0; }
uint16_t GamePlayer::GetChairID() const { return m_pUserItem ? m_pUserItem->GetChairID() : 0; }
uint8_t GamePlayer::GetUserStatus() const { return m_pUserItem ? m_pUserItem->GetUserStatus() : 0; }
int64_t GamePlayer::GetUserScore() const { return m_pUserItem ? m_pUserItem->GetUserScore() : 0; }
uint16_t GamePlayer::GetFaceID() const { return m_pUserItem ? m_pUserItem->GetFaceID() : 0; }
uint8_t GamePlayer::GetGender() const { return m_pUserItem ? m_pUserItem->GetGender() : 0; }
uint32_t GamePlayer::GetUserID() const { return m_pUserItem ? m_pUserItem->GetUserID() : 0; }
uint32_t GamePlayer::GetGameID() const { return m_pUserItem ? m_pUserItem->GetGameID() : 0; }
uint32_t GamePlayer::GetDwSpreaderID() const { return m_pUserItem ? m_pUserItem->GetSpreaderID() : 0; }

std::string GamePlayer::GetNickName() const
{
    return m_pUserItem ? utility::a_u8(m_pUserItem->GetNickName()) : std::string();
}

// Hands out the item's own pointer, so callers must be ready for null.
tagUserInfo* GamePlayer::GetUserInfo() const { return m_pUserItem ? m_pUserItem->GetUserInfo() : nullptr; }

std::string GamePlayer::GetHeadHttp() const
{
    const tagUserInfo* info = GetUserInfo();
    // The field may be filled to its last byte.
    return info ? records::FixedText(info->szHeadHttp, sizeof info->szHeadHttp) : std::string();
}

double GamePlayer::getLatitude() const
{
    // A result of 0 can mean a missing record as well as a real coordinate; bGpsValidate gives the
    // record's validity flag.
    const tagUserInfo* info = GetUserInfo();
    return info ? info->dLatitude : 0;
}

double GamePlayer::getLangtitude() const
{
    const tagUserInfo* info = GetUserInfo();
    return info ? info->dLongitude : 0;
}

uint8_t GamePlayer::bGpsValidate() const
{
    const tagUserInfo* info = GetUserInfo();
    return info ? info->cbGPSValid : 0;
}
