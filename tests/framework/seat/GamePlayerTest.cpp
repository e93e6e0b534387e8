/*
 * Checks that a seat answers from the user record attached to it and falls back to zero, empty or
 * null when there is none, and that a distance is worded and marked as far at the right limits.
 * The seat test reads one list of getters twice, before and after setUserItem(nullptr), so both
 * states are compared over the same getters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "framework/seat/GamePlayer.h"
#include "framework/seat/SeatDistance.h"

namespace {

// Most fields hold different numbers, so a getter that reads the wrong one is noticed; the gender
// and the GPS flag are both 1.
class OneUser : public IUserItem {
public:
    OneUser()
    {
        std::memset(&info, 0, sizeof info);
        info.dwUserID = 77;
        info.dwGameID = 1077;
        info.dwSpreaderID = 5;
        info.wTableID = 3;
        info.wChairID = 2;
        info.cbUserStatus = 4;
        // Negative and beyond 32 bits, so a narrowed score shows; it is still exact as a double,
        // which the rows need.
        info.lScore = -123456789012LL;
        info.wFaceID = 9;
        info.cbGender = 1;
        std::strcpy(info.szNickName, "\xd6\xd0\xce\xc4");  // GBK for 中文
        std::memset(info.szHeadHttp, 'h', sizeof info.szHeadHttp);  // no terminator
        info.dLatitude = 30.25;
        info.dLongitude = 114.5;
        info.cbGPSValid = 1;
    }
    std::string GetNickName() const override { return info.szNickName; }
    uint32_t GetUserID() const override { return info.dwUserID; }
    uint32_t GetGameID() const override { return info.dwGameID; }
    uint32_t GetSpreaderID() const override { return info.dwSpreaderID; }
    uint16_t GetTableID() const override { return info.wTableID; }
    uint16_t GetChairID() const override { return info.wChairID; }
    uint8_t GetUserStatus() const override { return info.cbUserStatus; }
    int64_t GetUserScore() const override { return info.lScore; }
    uint16_t GetFaceID() const override { return info.wFaceID; }
    uint8_t GetGender() const override { return info.cbGender; }
    tagUserInfo* GetUserInfo() override { return &info; }
    tagUserInfo info;
};

TEST(GamePlayerTest, AnswersFromTheUserItemAndZeroWithout)
{
    OneUser user;
    GamePlayer seat(&user);
    struct Row {
        const char* name;
        double with, without;
    };
    // A lambda, so the getters run anew at each call: the first call sees the user, the second the
    // empty seat.
    auto rows = [&seat] {
        return std::vector<Row>{
            {"table", double(seat.GetTableID()), 0},      {"chair", double(seat.GetChairID()), 0},
            {"status", double(seat.GetUserStatus()), 0},  {"score", double(seat.GetUserScore()), 0},
            {"face", double(seat.GetFaceID()), 0},        {"gender", double(seat.GetGender()), 0},
            {"user", double(seat.GetUserID()), 0},        {"game", double(seat.GetGameID()), 0},
            {"spreader", double(seat.GetDwSpreaderID()), 0}, {"lat", seat.getLatitude(), 0},
            {"lon", seat.getLangtitude(), 0},             {"gps", double(seat.bGpsValidate()), 0},
        };
    };
    // In the order of the rows above, since the two are matched by index.
    const double expected[] = {3, 2, 4, -123456789012.0, 9, 1, 77, 1077, 5, 30.25, 114.5, 1};
    auto attached = rows();
    for (std::size_t i = 0; i < attached.size(); ++i) EXPECT_EQ(attached[i].with, expected[i]) << attached[i].name;
    // The record holds GBK bytes, while the getter answers in UTF-8.
    EXPECT_EQ(seat.GetNickName(), "中文");
    // The field has no terminator, so the getter must stop at its end, after 256 characters.
    EXPECT_EQ(seat.GetHeadHttp(), std::string(256, 'h'));
    EXPECT_EQ(seat.GetUserInfo(), &user.info);

    seat.setUserItem(nullptr);
    for (const Row& r : rows()) EXPECT_EQ(r.with, r.without) << r.name;
    EXPECT_EQ(seat.GetNickName(), "");
    EXPECT_EQ(seat.GetHeadHttp(), "");
    EXPECT_EQ(seat.GetUserInfo(), nullptr);
    EXPECT_EQ(seat.getHeadNode(), nullptr);
    EXPECT_FALSE(seat.isTalkStringViable());
}

}  // namespace

namespace {

TEST(SeatDistance, MetresUpToAKilometreThenKilometresFarAbove200)
{
    // Takes the place of the text table: the metre key gives a pattern for metres, any other key
    // one for kilometres, and # is where the number goes.
    const auto textOf = [](const std::string& key) { return key == "GPSTipsMetre" ? std::string("#m") : std::string("#km"); };
    // The two limits are separate. 200 is not yet far while 999 is; 1000 is still given in metres,
    // and 1500 becomes 1500 / 1000 = 1.5 km.
    for (const auto& [metres, text, far] : {std::tuple{150.0, "150m", false}, std::tuple{200.0, "200m", false},
                                            std::tuple{999.0, "999m", true}, std::tuple{1000.0, "1000m", true},
                                            std::tuple{1500.0, "1.5km", true}}) {
        EXPECT_EQ(QX::DistanceText(metres, textOf), text) << metres;
        EXPECT_EQ(QX::DistanceIsFar(metres), far) << metres;
    }
}

}  // namespace
