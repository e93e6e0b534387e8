#pragma once

// The club screen as the hall sees it: hidden with the hall, brought back on entering the home
// screen when HideAll had hidden it, and opened by the home screen's club button, which also sends
// the club search (main 5 sub 100).
//
// Club search record, 9 bytes, little-endian:
//   0  u8   mode, 0
//   1  u32  local user id
//   5  u32  club number typed in "TextField_clubID", 0 when the text is no number

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

class QXClubScence : public QX::ScenePanel, public QX::NodeSingleton<QXClubScence> {
public:
    static constexpr const char* kSceneFile = "club/qinYouQuan.csb";
    static constexpr uint16_t kMainClub = 5;
    static constexpr uint16_t kSubSearch = 100;
    using SearchRecord = std::array<uint8_t, 9>;
    // Sends a club request; set by the club requests once they exist. Unset: the search is logged
    // and dropped.
    using Sender = std::function<void(uint16_t main, uint16_t sub, const uint8_t* data, size_t size)>;

    QXClubScence();

    void showClubLayer();
    void sendQingYouLayer();

    static SearchRecord buildSearchRecord(uint32_t userId, const std::string& typed);
    static void setSender(Sender s);

    const char* typeName() const override { return "QXClubScence"; }
};
