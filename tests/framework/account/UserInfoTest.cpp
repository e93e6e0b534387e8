// The local account without a server: the location record, the callback lists, the binding
// notifications, the remembered game server and the time texts.

#include "framework/account/UserInfo.h"

#include "engine/core/Engine.h"
#include "engine/core/NotificationCenter.h"
#include "framework/missions/MissionHooks.h"
#include "kit/util/GbkText.h"
#include "kit/util/TimeManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises the local account by direct calls, with no server behind it. Callbacks are registered
// on UserInfo but set off through CGlobalUserInfo, so those tests check that the two work
// together; others compare the location record, the posted notifications, the hooks called and the
// time texts. The fixture builds an engine on a manual clock and destroys the singletons after
// each test, so that no registration or remembered value reaches the next one.
class UserInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Engine::create(std::make_unique<engine::ManualClock>());
        CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID = 77;
    }
    void TearDown() override
    {
        UserInfo::destroy();
        // The hooks are set on the class and not on the instance, so destroying UserInfo is not
        // relied on to drop them. A test's hooks refer to its locals and must not outlast it.
        UserInfo::setHooks({});
        TimeManager::destroy();
        engine::Engine::destroy();
        CGlobalUserInfo::destroy();
    }
    UserInfo& info() { return *UserInfo::Instance(); }
};

struct GpsCase {
    const char* name;
    std::string json;
    double latitude;
    double longitude;
    std::string addressUtf8;
    // Tells whether the text was accepted as an object, not whether anything was found in it:
    // {"city":"x"} gives 1 with both coordinates 0.
    uint8_t valid;
};

TEST_F(UserInfoTest, LocationRecordFromTheLocationText)
{
    // Each member is taken on its own, so "east" gives longitude 0 while the latitude beside it is
    // still read as 30.5. "{ }  " is a valid JSON object but has just five characters, and the
    // length alone turns it away.
    const GpsCase cases[] = {
        {"an object with the three texts",
         R"({"address":"湖北省武汉市","longitude":"114.3","latitude":"30.5"})", 30.5, 114.3, "湖北省武汉市", 1},
        {"an object without the members", R"({"city":"x"})", 0, 0, "", 1},
        {"numbers instead of texts are not taken", R"({"longitude":114.3,"latitude":30.5})", 0, 0, "", 1},
        {"a text that is no decimal gives 0", R"({"longitude":"east","latitude":"30.5"})", 30.5, 0, "", 1},
        {"an array", R"([1,2,3,4,5])", 0, 0, "", 0},
        {"not JSON", "{{{{{{{", 0, 0, "", 0},
        {"five characters or fewer", "{ }  ", 0, 0, "", 0},
        {"empty", "", 0, 0, "", 0},
    };
    for (const GpsCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMD_GP_ModifyUserGPS r = info().setUserGPS(c.json);
        // The user id is filled in even when the text is refused.
        EXPECT_EQ(r.dwUserID, 77u);
        EXPECT_DOUBLE_EQ(r.dLatitude, c.latitude);
        EXPECT_DOUBLE_EQ(r.dLongitude, c.longitude);
        // The record keeps the address in GBK, so the expected UTF-8 text is converted before
        // comparing.
        EXPECT_EQ(std::string(r.szAddress), utility::u8_a(c.addressUtf8));
        EXPECT_EQ(r.bValid, c.valid);
    }
}

TEST_F(UserInfoTest, LongAddressIsCutToWholeGbkCharactersWithinTheField)
{
    std::string address;
    for (int i = 0; i < 200; ++i) address += "汉";  // 400 bytes in GBK
    CMD_GP_ModifyUserGPS r = info().setUserGPS(R"({"address":")" + address + R"("})");
    // Each character takes two bytes in GBK. A 255th byte would be the first half of character
    // 128, so the cut falls after 127 characters.
    EXPECT_EQ(std::strlen(r.szAddress), 254u);  // 127 whole characters, never half of one
    EXPECT_EQ(r.szAddress[255], 0);
    EXPECT_EQ(r.bValid, 1);
}

// A callback target whose methods write its name into a log shared by reference, so calls to
// several screens appear in one sequence. Two of the methods change the callback list while it is
// being called.
struct Screen {
    explicit Screen(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void onChange() { log.push_back(name); }
    void onOther() { log.push_back(name + " other"); }
    void onChangeRemovesSelf()
    {
        log.push_back(name);
        UserInfo::Instance()->delCallByPoint(this);
    }
    void onChangeRemovesNext()
    {
        log.push_back(name);
        UserInfo::Instance()->delCallByPoint(next);
    }
    std::vector<std::string>& log;
    std::string name;
    // Read only by onChangeRemovesNext, so it must be set before that callback runs.
    Screen* next = nullptr;
};

TEST_F(UserInfoTest, ATargetIsOncePerListAndRegisteringAgainIsIgnored)
{
    std::vector<std::string> log;
    Screen a(log, "a");
    info().addUpPlayerInfoCB(&a, &Screen::onChange);
    // The target decides, not the method: a is already in this list, so onOther is not added and
    // does not replace onChange. The login list is separate and takes a as new.
    info().addUpPlayerInfoCB(&a, &Screen::onOther);
    info().addLoginSucessCB(&a, &Screen::onOther);
    CGlobalUserInfo::Instance()->upPlayerInfo();
    CGlobalUserInfo::Instance()->LoginSucess();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a other"}));
}

TEST_F(UserInfoTest, RemovingATargetTakesItOutOfBothLists)
{
    std::vector<std::string> log;
    {
        // The screen dies at the end of this block, before the lists are called. An entry left
        // behind would point at a destroyed object.
        auto gone = std::make_unique<Screen>(log, "gone");
        info().addUpPlayerInfoCB(gone.get(), &Screen::onChange);
        info().addLoginSucessCB(gone.get(), &Screen::onChange);
        info().delCallByPoint(gone.get());
    }
    EXPECT_EQ(info().upPlayerInfoCallCount(), 0u);
    EXPECT_EQ(info().loginSucessCallCount(), 0u);
    CGlobalUserInfo::Instance()->upPlayerInfo();
    CGlobalUserInfo::Instance()->LoginSucess();
    EXPECT_TRUE(log.empty());
}

TEST_F(UserInfoTest, CallingSurvivesCallbacksThatRemoveThemselvesOrOthers)
{
    std::vector<std::string> log;
    Screen a(log, "a"), b(log, "b"), c(log, "c"), d(log, "d");
    // b takes c out before c's turn comes.
    b.next = &c;
    info().addUpPlayerInfoCB(&a, &Screen::onChangeRemovesSelf);
    info().addUpPlayerInfoCB(&b, &Screen::onChangeRemovesNext);
    info().addUpPlayerInfoCB(&c, &Screen::onChange);
    info().addUpPlayerInfoCB(&d, &Screen::onChange);
    CGlobalUserInfo::Instance()->upPlayerInfo();
    // a removing itself must not make the walk skip b, and c, removed during the walk, must not be
    // called any more, while d after it still is.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
    log.clear();
    CGlobalUserInfo::Instance()->upPlayerInfo();
    // b asks for c's removal again although c is gone, which changes nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "d"}));
}

TEST_F(UserInfoTest, BindingNotificationsFollowTheCode)
{
    struct Case {
        int code;
        // Code 0 posts the success name; the other codes tried, 3 and 5, post the error name. The
        // text is passed on with either.
        const char* posted;
    } const cases[] = {{0, "binding_Success"}, {3, "binding_Error"}, {5, "binding_Error"}};
    auto target = engine::Boxed<int>::create(0);
    std::vector<std::string> heard;
    auto& nc = engine::Engine::instance()->notifications();
    for (const char* name : {"binding_Success", "binding_Error"}) {
        std::string n = name;
        nc.addObserver(target.get(), n, [&heard, n](engine::Ref* object) {
            heard.push_back(n + ":" + static_cast<engine::Boxed<std::string>*>(object)->value);
        });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        heard.clear();
        info().onGPIndividualSuccess(c.code, "text");
        // Comparing the whole list also shows that one call posts one notification and never both
        // names.
        EXPECT_EQ(heard, (std::vector<std::string>{std::string(c.posted) + ":text"}));
    }
    nc.removeAllObservers(target.get());
}

TEST_F(UserInfoTest, RememberedGameServer)
{
    std::vector<std::string> log;
    bool checking = false;
    // The hooks are given by position. They capture the log and the checking flag by reference, so
    // changing checking further down changes what the third hook answers.
    UserInfo::setHooks({
        [&](int id) { log.push_back("rejoin " + std::to_string(id)); },
        [&] { log.push_back("create-or-join"); },
        [&] { return checking; },
        [&] { log.push_back("home buttons"); },
        [&] { log.push_back("hide loading"); },
    });
    struct Case {
        int stored;
        bool inRoom;
    } const rooms[] = {{0, false}, {-1, false}, {3, true}};
    // Only a positive server id counts as being in a room; 0 and -1 both mean none.
    for (const Case& c : rooms) {
        info().setUserCurKindIDAndServerID(360, c.stored);
        EXPECT_EQ(info().checkIsInRoom(), c.inRoom) << c.stored;
    }

    info().checkInGameServerBySeverId(3);
    EXPECT_EQ(info().getPrivateInGameServerID(), 3);
    info().checkInGameServerBySeverId(0);
    EXPECT_EQ(info().getPrivateInGameServerID(), 0);
    // A server id of 3 leads to the rejoin hook with that id and 0 to the create-or-join hook.
    // Both ids are remembered, the 0 replacing the 3.
    EXPECT_EQ(log, (std::vector<std::string>{"rejoin 3", "create-or-join"}));

    std::vector<std::string> shown;
    missions::SetTopMessageHook([&](const std::string& t) { shown.push_back(t); });
    log.clear();
    info().handleRoomLeave();
    // While the checking hook answers false, leaving a room calls no other hook.
    EXPECT_TRUE(log.empty());
    checking = true;
    info().handleRoomLeave();
    EXPECT_EQ(log, (std::vector<std::string>{"home buttons", "hide loading"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("room_leavel"), std::string::npos);
    // The hook refers to the local list shown, so it is taken out before that list ends.
    missions::SetTopMessageHook(nullptr);
}

TEST_F(UserInfoTest, TimeTextsComeFromTheEngineClock)
{
    // 1700000000 is 2023-11-14 22:13:20 UTC; the manual clock's local time is 8 hours on.
    EXPECT_EQ(info().printTime("tag"), "2023.11.15-06:13:20");
    // Adding eight hours crosses midnight, so a date taken from UTC would read the 14th. Despite
    // its name the call returns the whole date.
    EXPECT_EQ(info().getTimeYear(), "2023-11-15");
    EXPECT_EQ(info().getTimeHour(), "06:13:20");
}

}  // namespace
