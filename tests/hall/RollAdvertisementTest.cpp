// The hall's rolling advertisement: the built-in pictures, the web service's pictures once they are
// in, and the order of the roll.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/image/Image.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/PageView.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/web/TWWebReq.h"
#include "hall/QXApplyAgent.h"
#include "hall/RollAdvertisement.h"
#include "kit/util/PictureName.h"
#include "tests/Main/ClientFixture.h"

namespace qxtest {
namespace {

// Drives the roll by hand. Downloads are caught instead of sent: an address in fetched and the
// callback in waiting share an index, so a test chooses which request is answered, when, and with
// what result. Time moves only by the ticks a test asks for.
class Roll : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Installed before the home screen opens, so that no request made on the way can reach the
        // network.
        QX::ImagicDownManager::GetInstance()->setFetcher([this](const std::string& url, std::function<void(const engine::HttpResponse&)> cb) {
            fetched.push_back(url);
            waiting.push_back(std::move(cb));
        });
        manager->InHomeScence();
    }
    void TearDown() override
    {
        // The fetcher captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        QX::ImagicDownManager::GetInstance()->setFetcher({});
        ClientFixture::TearDown();
    }
    RollAdvertisement* roll() { return RollAdvertisement::Instance(); }
    // The pictures the roll brings in, one per change of the last page, over `n` ticks.
    std::vector<std::string> rolled(int n)
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            // A change is noticed by comparing the whole page list before and after a tick, and
            // the last page is the one just brought in. A replacement that left the list equal
            // would go unseen.
            const auto before = roll()->pagePictures();
            ticks(1);
            const auto after = roll()->pagePictures();
            if (after != before) out.push_back(after.back());
        }
        return out;
    }
    void reply(const char* json)
    {
        // The document dies when this helper returns, so the roll can use it only during the call.
        rapidjson::Document d;
        d.Parse(json);
        roll()->UpdateGuanggao(&d);
    }
    void answer(size_t i, bool ok)
    {
        engine::HttpResponse r;
        r.succeeded = ok;
        r.statusCode = ok ? 200 : 404;
        if (ok) {
            // A success carries a real encoded picture, so it can be decoded like one from the
            // service. A failure has status 404 and an empty body.
            engine::Image image(36, 48);
            image.setStraightPixel(1, 1, {255, 0, 0, 255});
            r.body = image.encodePng();
        }
        waiting[i](r);
    }
    static std::string builtIn(int n) { return RollAdvertisement::builtInPicture(n); }
    std::vector<std::string> fetched;
    std::vector<std::function<void(const engine::HttpResponse&)>> waiting;
};

TEST_F(Roll, WithoutARepliesTheBuiltInPicturesTurnAndTheIndexWrapsOnAQuietTick)
{
    ASSERT_NE(roll(), nullptr);
    EXPECT_TRUE(roll()->root()->isVisible());
    EXPECT_EQ(roll()->pagePictures(), (std::vector<std::string>{builtIn(0), builtIn(1), builtIn(2)}));
    // The middle one of the three pages is in view, with one page on either side.
    EXPECT_EQ(roll()->pageView()->getCurrentPageIndex(), 1);
    // The first tick changes nothing; the second replaces page 0.
    EXPECT_TRUE(rolled(1).empty());
    EXPECT_EQ(rolled(1), std::vector<std::string>{builtIn(0)});
    // Past picture 2 one tick only sets the index back, then picture 0 comes again.
    EXPECT_EQ(rolled(10), (std::vector<std::string>{builtIn(1), builtIn(2)}));
    // Twelve ticks have brought pictures 0, 1 and 2, and the index now stands one past the last.
    // Within the next two ticks it goes back to 0, and only after that does picture 0 return.
    EXPECT_EQ(roll()->nextIndex(), 3);
    ticks(2);
    EXPECT_EQ(roll()->nextIndex(), 0);
    EXPECT_EQ(rolled(4), std::vector<std::string>{builtIn(0)});
    EXPECT_EQ(roll()->pagePictures().size(), 3u);
}

TEST_F(Roll, OnlyPicturesThatArrivedTakeTheirTurnTheOthersBorrowABuiltInOne)
{
    // Five entries, none cached: the first arrives, the second fails, the rest are still coming.
    reply(R"({"msgarray":[{"ID":"1","msg":"http://127.0.0.1:9/a1.png"},{"ID":"2","msg":"http://127.0.0.1:9/a2.png"},
                          {"ID":"3","msg":"http://127.0.0.1:9/a3.png"},{"ID":"4","msg":"http://127.0.0.1:9/a4.png"},
                          {"ID":5,"msg":"http://127.0.0.1:9/a5.png"}]})");
    // The fifth entry has a number for its ID instead of a string, and it still counts and is
    // still fetched.
    EXPECT_EQ(roll()->entryCount(), 5);
    ASSERT_EQ(fetched.size(), 5u);
    answer(0, true);
    answer(1, false);
    // The file name comes from the entry's ID, not from its address.
    const std::string first = utility::getPicPathByName(RollAdvertisement::pictureName("1"), ".png");
    // A failed download leaves no page without a file behind it.
    EXPECT_EQ(roll()->cachedPaths(), std::vector<std::string>{first});
    // Uses up the first tick, which changes nothing. The next 32 bring eight pictures: entry 0 has
    // arrived and shows its own, entries 1 and 2 show the built-in picture of their number, 3 and
    // 4 use 3 - 3 = 0 and 4 - 3 = 1, then the round begins again with entry 0.
    ticks(1);
    // Entries 3 and 4 stand beyond the three built-in pictures: they borrow 0 and 1.
    EXPECT_EQ(rolled(32), (std::vector<std::string>{first, builtIn(1), builtIn(2), builtIn(0), builtIn(1), first, builtIn(1), builtIn(2)}));
    // Each page must have either a file on disk or one of the built-in pictures, recognised by
    // "dailiImage" in its path.
    for (const std::string& p : roll()->pagePictures()) EXPECT_TRUE(engine::FileUtils::instance().isFileExist(p) || p.find("dailiImage") != std::string::npos) << p;
}

TEST_F(Roll, CachedPicturesComeFirstAndAReplyWithoutAListKeepsTheCount)
{
    const std::string cached = utility::getPicPathByName(RollAdvertisement::pictureName("9"), ".png");
    // The content is no real picture: the presence of a file under the right name is enough for
    // the entry to count as cached.
    ASSERT_TRUE(engine::FileUtils::instance().writeStringToFile("png", cached));
    reply(R"({"msgarray":[{"ID":"8","msg":"http://127.0.0.1:9/a8.png"},{"ID":"9","msg":"http://127.0.0.1:9/a9.png"}]})");
    EXPECT_EQ(fetched, std::vector<std::string>{"http://127.0.0.1:9/a8.png"});
    answer(0, true);
    // Entry 9 was listed second but was on disk already, so it comes first; entry 8 joins when its
    // download arrives.
    EXPECT_EQ(roll()->cachedPaths(), (std::vector<std::string>{cached, utility::getPicPathByName(RollAdvertisement::pictureName("8"), ".png")}));
    // An object without the list, an array at the top and a list of the wrong type all end alike:
    // the count stays at 2 but the cached paths are emptied.
    for (const char* other : {R"({"list":[]})", "[1]", R"({"msgarray":7})"}) {
        reply(other);
        EXPECT_EQ(roll()->entryCount(), 2) << other;
        EXPECT_TRUE(roll()->cachedPaths().empty()) << other;
    }
}

TEST_F(Roll, TouchingTheStripOpensTheAgentsAndHidingTheHallStopsIt)
{
    ASSERT_TRUE(input().clickNode(engine::SceneLookups::descendant(roll()->root(), "Image_2")));
    bool asked = false;
    // The request is looked for among those still pending, so nothing has to answer it. Once a
    // match is found, the flag stays set for the rest of the loop.
    for (const auto& p : QX::TWWebReq::instance()->pending()) asked = asked || p.request->url.find(QXApplyAgent::kPath) != std::string::npos;
    EXPECT_TRUE(asked);
    manager->HideAll();
    EXPECT_FALSE(roll()->root()->isVisible());
    // Taken after hiding, so any later difference could come only from a roll that is still
    // running.
    const auto pictures = roll()->pagePictures();
    ticks(6);
    EXPECT_EQ(roll()->pagePictures(), pictures);
}

}  // namespace
}  // namespace qxtest
