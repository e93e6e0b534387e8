/*
 * Tests the picture download manager without a network: requests are held by a fake fetcher until
 * a test answers them, and results are read from callback codes, the image caches and the writable
 * folder. A request is first checked against cache or disk, then joins or opens a pending entry,
 * and that entry is settled by an answer or by a periodic sweep. Each fixture makes the engine
 * before the manager and destroys the manager first, because the manager runs on the engine and
 * points to the caches of the fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/image/Image.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "framework/picture/ImagicDownManager.h"
#include "kit/util/PictureName.h"

using QX::ImagicDownManager;

namespace {

namespace fs = std::filesystem;

const std::string kHeadUrl = "http://wx.example/head/0";
const std::string kPicUrl = "http://web.example/notice.png";

// A small valid picture whose width of 4 is used later to recognise it after a round trip through
// the disk.
std::vector<uint8_t> pngBytes()
{
    engine::Image image(4, 3);
    image.setStraightPixel(1, 1, {255, 0, 0, 255});
    return image.encodePng();
}

engine::HttpResponse reply(bool ok, std::vector<uint8_t> body)
{
    engine::HttpResponse r;
    r.succeeded = ok;
    r.statusCode = ok ? 200 : 0;
    r.body = std::move(body);
    return r;
}

// The manager on a manual clock, with its own caches, a fetcher that holds every request until the
// test answers it, and a recorder for the failure message.
class PictureTest : public ::testing::Test {
protected:
    PictureTest()
        : dir_(fs::temp_directory_path() / ("qx-pictures-" + std::to_string(::getpid()))),
          frames_(textures_, {})
    {
        // The folder is named by process id, so a run with a reused id could otherwise find old
        // files and skip a download.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "writable");
        engine::FileUtils::instance().setWritablePath((dir_ / "writable").string());
        engine::Engine::create(std::make_unique<engine::ManualClock>());
        // Drops a manager left from before, so that the next mgr() call makes one under the new
        // engine.
        ImagicDownManager::destroyInstance();
        mgr()->setCaches(&textures_, &frames_);
        // Notes the URL and parks the callback, which leaves the moment and the result of each
        // transfer to the test.
        mgr()->setFetcher([this](const std::string& url, std::function<void(const engine::HttpResponse&)> cb) {
            fetches_.push_back(url);
            waiting_.emplace_back(url, std::move(cb));
        });
        mgr()->setFailureNotice([this](const std::string& key) { notices_.push_back(key); });
    }
    ~PictureTest() override
    {
        // The manager must go while the engine and the two cache members still exist.
        ImagicDownManager::destroyInstance();
        engine::Engine::destroy();
        engine::FileUtils::destroyInstance();
        fs::remove_all(dir_);
    }

    static ImagicDownManager* mgr() { return ImagicDownManager::GetInstance(); }

    // Collects the codes in order of arrival; the vector must outlive the request, as it is held
    // by reference. In these tests 3 is an interim code that says a download is under way, and 1
    // (available) or 2 (failed) ends the request.
    ImagicDownManager::Callback recordInto(std::vector<int>& codes)
    {
        return [&codes](int code) { codes.push_back(code); };
    }
    // Answers every parked request for the URL and puts the others back. The list is moved out
    // first because a callback may start another fetch, which would append to waiting_ during the
    // loop.
    void answer(const std::string& url, const engine::HttpResponse& r)
    {
        auto pending = std::move(waiting_);
        waiting_.clear();
        for (auto& [u, cb] : pending) {
            if (u == url) cb(r);
            else waiting_.emplace_back(u, std::move(cb));
        }
    }
    void advance(int seconds)
    {
        for (int i = 0; i < seconds; ++i) engine::Engine::instance()->step(1.0);
    }
    std::string picFile(const std::string& name) { return (dir_ / "writable" / (name + ".png")).string(); }

    fs::path dir_;
    // Must stay above frames_, which is built on it and therefore has to be destroyed before it.
    engine::TextureCache textures_;
    engine::SpriteFrameCache frames_;
    std::vector<std::string> fetches_;
    // Only the requests not answered yet, while fetches_ also keeps those already answered.
    std::vector<std::pair<std::string, std::function<void(const engine::HttpResponse&)>>> waiting_;
    std::vector<std::string> notices_;
};

TEST_F(PictureTest, CacheChecksDecideWhetherToDownload)
{
    const std::string headName = utility::getPicNameById(kHeadUrl, 7);
    // Head pictures are looked up in the texture cache under a name made from URL and user id, so
    // this one is a hit and yields 1 with no 3 before it.
    textures_.addImage(headName, engine::Image(2, 2));
    std::vector<int> head, shortHead, shortNamed, cachedFile;
    mgr()->addHeadImage(kHeadUrl, 7, QX::DownLoadHead, recordInto(head), false);
    // A URL this short is not fetched. The head request still reports 3 and then 2, whereas the
    // named request below calls back not at all.
    mgr()->addHeadImage("http", 8, QX::DownLoadHead, recordInto(shortHead), false);
    mgr()->DownImage("http", "ad", QX::DownLoadNamed, recordInto(shortNamed), false);
    // For a named picture the file in the writable folder is the cache, so DownImage with the name
    // without ".png" finds it.
    ASSERT_TRUE(engine::FileUtils::instance().writeDataToFile(pngBytes(), "kept.png"));
    mgr()->DownImage(kPicUrl, "kept", QX::DownLoadNamed, recordInto(cachedFile), false);

    EXPECT_EQ(head, std::vector<int>{1});
    EXPECT_EQ(shortHead, (std::vector<int>{3, 2}));
    EXPECT_TRUE(shortNamed.empty());
    EXPECT_EQ(cachedFile, std::vector<int>{1});
    EXPECT_TRUE(fetches_.empty());
    EXPECT_TRUE(mgr()->pending().empty());
}

TEST_F(PictureTest, NamesThatLeaveTheWritableFolderAreRefused)
{
    // Separators of both kinds, an empty name and two dots anywhere are refused, even in "x..y",
    // which would not leave the folder.
    for (const char* name : {"../escape", "a/b", "a\\b", "..", "", "x..y"}) {
        std::vector<int> codes;
        mgr()->DownImage(kPicUrl, name, QX::DownLoadNamed, recordInto(codes), false);
        // reDown deletes the old file of that name, so the refusal has to come before it touches
        // the disk.
        mgr()->reDown(kPicUrl, name, QX::DownLoadNamed, recordInto(codes), false);
        EXPECT_EQ(codes, (std::vector<int>{2, 2})) << name;
    }
    EXPECT_TRUE(fetches_.empty());
    EXPECT_TRUE(mgr()->pending().empty());
    // Where "../escape" would have landed, one level above the writable folder.
    EXPECT_FALSE(fs::exists(dir_ / "escape.png"));
}

TEST_F(PictureTest, EveryCallerOfAnEntryIsCalledBackOnceWhenItSettles)
{
    struct Case {
        const char* name;
        bool ok;
        bool goodBody;
        int code;
        size_t notices;
    };
    const Case cases[] = {
        {"stored", true, true, 1, 0},
        {"undecodable body", true, false, 2, 1},
        {"transfer failed", false, false, 2, 1},
    };
    // Each case gets its own user and URL, so a picture stored by one case cannot satisfy the next
    // from the cache.
    int user = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fetches_.clear();
        notices_.clear();
        const std::string url = kHeadUrl + std::to_string(++user);
        std::vector<int> first, second, otherFlag;
        mgr()->addHeadImage(url, user, QX::DownLoadHead, recordInto(first), false);
        mgr()->addHeadImage(url, user, QX::DownLoadHead, recordInto(second), false);
        // The same picture with the other flag is a separate entry, whereas the second call joined
        // the first one. Three callers thus share two fetches.
        mgr()->addHeadImage(url, user, QX::DownLoadHead, recordInto(otherFlag), true);
        EXPECT_EQ(fetches_, (std::vector<std::string>{url, url}));  // one per (name, URL, flag)
        // Both entries wait on the same URL, so this one answer settles them together.
        answer(url, reply(c.ok, c.goodBody ? pngBytes() : std::vector<uint8_t>{'n', 'o'}));
        EXPECT_EQ(first, (std::vector<int>{3, c.code}));
        EXPECT_EQ(second, (std::vector<int>{3, c.code}));
        EXPECT_EQ(otherFlag, (std::vector<int>{3, c.code}));
        // Counted by entry and not by caller: a failed case gives 2 notices for its 3 callers.
        EXPECT_EQ(notices_.size(), c.notices * 2);  // once per failed entry
        const std::string name = utility::getPicNameById(url, user);
        EXPECT_EQ(textures_.has(name), c.code == 1);
        EXPECT_EQ(frames_.getSpriteFrame(name) != nullptr, c.code == 1);
        EXPECT_TRUE(mgr()->pending().empty());
    }
}

TEST_F(PictureTest, NamedPictureIsSavedAsPngAndFailsSilently)
{
    std::vector<int> saved, failed;
    mgr()->DownImage(kPicUrl, "notice", QX::DownLoadNamed, recordInto(saved), false);
    mgr()->DownImage(kPicUrl + "?2", "broken", QX::DownLoadNamed, recordInto(failed), false);
    answer(kPicUrl, reply(true, pngBytes()));
    // A transfer that succeeds with an empty body still counts as a failure.
    answer(kPicUrl + "?2", reply(true, {}));
    // Unlike a head picture, a named one reports no 3 before its result here.
    EXPECT_EQ(saved, std::vector<int>{1});
    EXPECT_EQ(failed, std::vector<int>{2});
    // The failure notice belongs to head pictures; a named one tells only its own callback.
    EXPECT_TRUE(notices_.empty());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(engine::FileUtils::instance().readFile(picFile("notice"), bytes));
    EXPECT_EQ(engine::decodeImage(bytes).width(), 4);
}

TEST_F(PictureTest, ReDownloadDropsTheFileAndKeepsEarlierCallers)
{
    ASSERT_TRUE(engine::FileUtils::instance().writeDataToFile(pngBytes(), "ad.png"));
    std::vector<int> waiting, again;
    // Although the file exists, reDown does not accept it: the file is removed at once and the
    // caller gets 3 while the new download runs.
    mgr()->reDown(kPicUrl, "ad", QX::DownLoadNamed, recordInto(waiting), false);
    EXPECT_FALSE(fs::exists(picFile("ad")));
    // Joins the pending entry instead of replacing it, so the earlier caller keeps its callback.
    // The late caller gets no 3, only the result.
    mgr()->reDown(kPicUrl, "ad", QX::DownLoadNamed, recordInto(again), false);
    EXPECT_EQ(mgr()->pending().size(), 1u);
    answer(kPicUrl, reply(true, pngBytes()));
    EXPECT_EQ(waiting, (std::vector<int>{3, 1}));
    EXPECT_EQ(again, std::vector<int>{1});
    EXPECT_TRUE(fs::exists(picFile("ad")));
}

TEST_F(PictureTest, SweepSettlesEntriesOlderThan59SecondsOnItsNext20SecondTick)
{
    struct Case {
        int requestAt;   // seconds after the manager was made
        int settledAt;
    };
    // The sweep runs at 20, 40, 60 and so on, and settles what is older than 59 seconds. A request
    // made at 0 is 60 old at tick 60 and goes; one made at 1 is exactly 59 old then and waits for
    // 80. In the same way 20 settles at 80, but 21 at 100.
    for (const Case c : {Case{0, 60}, Case{1, 80}, Case{20, 80}, Case{21, 100}}) {
        SCOPED_TRACE(c.requestAt);
        // A new manager on a new engine makes the ticks count from zero in each case.
        ImagicDownManager::destroyInstance();
        engine::Engine::destroy();
        engine::Engine::create(std::make_unique<engine::ManualClock>());
        mgr()->setCaches(&textures_, &frames_);
        mgr()->setFetcher([](const std::string&, auto) {});
        mgr()->setFailureNotice([this](const std::string& key) { notices_.push_back(key); });
        notices_.clear();
        advance(c.requestAt);
        std::vector<int> head, named;
        mgr()->addHeadImage(kHeadUrl, 1, QX::DownLoadHead, recordInto(head), false);
        mgr()->DownImage(kPicUrl, "late", QX::DownLoadNamed, recordInto(named), false);
        // Stops one second before the expected tick, to show that nothing settles early.
        advance(c.settledAt - c.requestAt - 1);
        EXPECT_EQ(head, std::vector<int>{3});
        EXPECT_TRUE(named.empty());
        advance(1);
        EXPECT_EQ(head, (std::vector<int>{3, 2}));
        EXPECT_EQ(named, std::vector<int>{2});
        EXPECT_EQ(notices_, std::vector<std::string>{"download_head_failed"});
    }
}

TEST_F(PictureTest, SweptHeadPictureThatArrivedMeanwhileCountsAsAvailable)
{
    std::vector<int> head;
    mgr()->addHeadImage(kHeadUrl, 3, QX::DownLoadHead, recordInto(head), false);
    textures_.addImage(utility::getPicNameById(kHeadUrl, 3), engine::Image(2, 2));
    // With the picture already cached, the failed transfer does not settle the entry, so the
    // caller hears nothing yet.
    answer(kHeadUrl, reply(false, {}));  // left to the sweep: the picture is in the cache
    EXPECT_EQ(mgr()->pending().size(), 1u);
    // The sweep checks the cache before it reports a failure, hence 1 and no notice.
    advance(60);
    EXPECT_EQ(head, (std::vector<int>{3, 1}));
    EXPECT_TRUE(notices_.empty());
}

TEST(HeadUrlReplace, TurnsTheLastSlashZeroInto132)
{
    // In the second case the hits are at positions 8 and 13, and the later one is replaced. In the
    // third they are at 8 and 11, but the search goes on from 12, so the hit at 8 is the one
    // replaced. Text without a hit, also the empty one, comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"http://wx.qlogo.cn/mmopen/abc/0", "http://wx.qlogo.cn/mmopen/abc/132"},
        {"http://h/0abc/0", "http://h/0abc/132"},
        // The search resumes four characters after a hit, so a hit right behind another is not seen.
        {"http://h/0a/0", "http://h/132a/0"},
        {"http://h/96", "http://h/96"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ImagicDownManager::HeadUrlReplace(in), out) << in;
}

}  // namespace
