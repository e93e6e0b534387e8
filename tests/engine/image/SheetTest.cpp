/*
 * Checks how pictures and sprite sheets are loaded, cached and forgotten, without reading any from
 * disk. Pictures are encoded to PNG in memory and served from a map that counts reads, so a test
 * can tell a cached answer from a second load. Captured log lines show that a failure is reported
 * once, not on each request. The sheet parser is first tried alone on XML strings, then through
 * the frame cache, which shares the map with the texture cache.
 */
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/SpriteSheet.h"
#include "engine/image/TextureCache.h"

namespace engine {
namespace {

using test::LogCapture;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// A file system in memory that counts reads.
struct Files {
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, int> reads;
    BytesProvider provider()
    {
        // The lambda keeps a pointer to this object, so a Files must outlive the caches that use
        // its provider. An unknown path is counted too and yields no bytes, which is how a missing
        // file is told.
        return [this](const std::string& p) {
            ++reads[p];
            auto it = files.find(p);
            return it == files.end() ? std::vector<uint8_t>{} : it->second;
        };
    }
};

// Only the first pixel is set; its colour lets a test recognise the picture after encoding and
// decoding.
std::vector<uint8_t> pngOf(int w, int h)
{
    Image img(w, h);
    img.setStraightPixel(0, 0, {1, 2, 3, 255});
    return img.encodePng();
}

TEST(TextureCache, MissingAndBadPicturesAreLoggedOnceAndRemembered)
{
    Files fs;
    // The PNG signature is right but the rest is not, so this one fails in decoding while none.png
    // fails in reading.
    fs.files["bad.png"] = bytesOf("\x89PNG\r\n\x1a\n-not-really");
    TextureCache cache(fs.provider());
    for (const char* name : {"none.png", "bad.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(cache.addImage(name), nullptr);
        EXPECT_EQ(cache.addImage(name), nullptr);
        EXPECT_EQ(fs.reads[name], 1);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(name), std::string::npos);
        EXPECT_TRUE(cache.isKnownMissing(name));
        EXPECT_FALSE(cache.has(name));
    }
    // Removing the key forgets the miss: a later download may bring the file.
    fs.files["none.png"] = pngOf(2, 2);
    cache.remove("none.png");
    EXPECT_NE(cache.addImage("none.png"), nullptr);
}

TEST(TextureCache, LoadsOnceAndHoldersOutliveRemoval)
{
    Files fs;
    fs.files["a.png"] = pngOf(3, 2);
    TextureCache cache(fs.provider());
    TexturePtr t = cache.addImage("a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache.addImage("a.png"), t);
    EXPECT_EQ(fs.reads["a.png"], 1);
    EXPECT_EQ(t->size(), Size(3, 2));
    cache.removeAll();
    EXPECT_FALSE(cache.has("a.png"));
    EXPECT_EQ(t->image().straightPixel(0, 0), Color4B(1, 2, 3, 255));

    // A picture handed over directly needs no file: head_42.png is not in the map, yet it is found
    // under that key.
    EXPECT_NE(cache.addImage("head_42.png", Image(4, 4)), nullptr);
    EXPECT_TRUE(cache.has("head_42.png"));
    EXPECT_EQ(cache.get("head_42.png")->width(), 4);
}

TEST(SpriteSheet, ParsesFramesWithDefaultsRotationAndTrim)
{
    const char* xml = R"(<spritesheet image="puke.png">
        <frame name="0x01.png" x="0" y="0" w="80" h="110"/>
        <frame name="0x02.png" x="80" y="0" w="76" h="104" rotated="true" trimX="2" trimY="3" origW="80" origH="110"/>
      </spritesheet>)";
    auto desc = parseSpriteSheet(xml, "GameDDZ/NewImage/puke.plist.xml");
    ASSERT_TRUE(desc);
    // The image name is taken relative to the sheet's own folder.
    EXPECT_EQ(desc->imagePath, "GameDDZ/NewImage/puke.png");
    ASSERT_EQ(desc->frames.size(), 2u);
    EXPECT_EQ(desc->frames[0].rect, (IntRect{0, 0, 80, 110}));
    EXPECT_FALSE(desc->frames[0].rotated);
    // Without origW and origH the original size is the frame's own w and h.
    EXPECT_EQ(desc->frames[0].originalSize, Size(80, 110));
    EXPECT_TRUE(desc->frames[1].rotated);
    // The 76x104 piece sits at (2, 3) in its 80x110 original: 2 + 76 = 78 and 3 + 104 = 107 both
    // stay inside.
    EXPECT_EQ(desc->frames[1].trimOffset, Vec2(2, 3));
    EXPECT_EQ(desc->frames[1].originalSize, Size(80, 110));
}

TEST(SpriteSheet, BadDescriptionsAreRefusedAndBadFramesSkipped)
{
    struct Case {
        const char* name;
        const char* xml;
        bool parses;
        size_t frames;
    };
    // The first three give no usable description and are refused whole. In the others only the bad
    // frame is lost, so b survives its zero-width neighbour. The trim case fails because 2 + 4 = 6
    // passes the original width of 5.
    const Case cases[] = {
        {"not xml", "<spritesheet image='a.png'><frame", false, 0},
        {"wrong root", "<plist><dict/></plist>", false, 0},
        {"no image", "<spritesheet><frame name='a' x='0' y='0' w='1' h='1'/></spritesheet>", false, 0},
        {"zero size frame", "<spritesheet image='a.png'><frame name='a' x='0' y='0' w='0' h='1'/>"
                            "<frame name='b' x='0' y='0' w='1' h='1'/></spritesheet>", true, 1},
        {"trim outside original", "<spritesheet image='a.png'><frame name='a' x='0' y='0' w='4' h='4' "
                                  "trimX='2' origW='5' origH='4'/></spritesheet>", true, 0},
        {"missing coordinate", "<spritesheet image='a.png'><frame name='a' y='0' w='4' h='4'/></spritesheet>", true, 0},
        {"number that is not", "<spritesheet image='a.png'><frame name='a' x='1e99' y='0' w='4' h='4'/></spritesheet>",
         true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto desc = parseSpriteSheet(c.xml, "sheet.plist.xml");
        EXPECT_EQ(bool(desc), c.parses);
        if (desc) {
            EXPECT_EQ(desc->frames.size(), c.frames);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("sheet.plist.xml"), std::string::npos);
    }
}

TEST(SpriteFrameCache, LoadsSheetOnceFramesKeepTheirTextureAndRemovalIsPerSheet)
{
    Files fs;
    fs.files["g/puke.png"] = pngOf(100, 50);
    // far.png would span 90 to 110 in a picture 100 wide, so it is dropped while A.png and B.png
    // stay.
    fs.files["g/puke.plist.xml"] = bytesOf(R"(<spritesheet image="puke.png">
        <frame name="A.png" x="0" y="0" w="40" h="50"/>
        <frame name="B.png" x="40" y="0" w="50" h="40" rotated="true"/>
        <frame name="far.png" x="90" y="0" w="20" h="20"/>
      </spritesheet>)");
    TextureCache textures(fs.provider());
    SpriteFrameCache frames(textures, fs.provider());
    LogCapture log;
    // The name is given without .xml, but the file read is g/puke.plist.xml.
    ASSERT_TRUE(frames.addSpriteFramesWithFile("g/puke.plist"));
    EXPECT_TRUE(frames.addSpriteFramesWithFile("g/puke.plist"));
    EXPECT_EQ(fs.reads["g/puke.plist.xml"], 1);
    ASSERT_EQ(log.lines.size(), 1u) << "the frame reaching past the picture";
    EXPECT_NE(log.lines[0].find("far.png"), std::string::npos);

    SpriteFramePtr a = frames.getSpriteFrame("A.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->texture, textures.get("g/puke.png"));
    // The description gives the upright size, 50x40; turned in the sheet the frame covers 40x50,
    // so the sides swap.
    EXPECT_EQ(frames.getSpriteFrame("B.png")->sheetRect(), (IntRect{40, 0, 40, 50}));
    EXPECT_EQ(frames.getSpriteFrame("far.png"), nullptr);

    frames.removeSpriteFramesFromFile("g/puke.plist");
    EXPECT_EQ(frames.getSpriteFrame("A.png"), nullptr);
    EXPECT_EQ(a->texture->width(), 100) << "a holder keeps the frame and its texture";

    // Emptied so that the count below covers only the missing sheet: two requests, one line.
    log.lines.clear();
    EXPECT_FALSE(frames.addSpriteFramesWithFile("g/missing.plist"));
    EXPECT_FALSE(frames.addSpriteFramesWithFile("g/missing.plist"));
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
