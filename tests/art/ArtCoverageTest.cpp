// Every picture the client names exists once the build has drawn its art: the names in every scene
// description, the resource paths written in the code, and every name the families' name functions
// build (cards, tiles, zipai cards, emotes, atlases, cloths). Sheets are read through the engine's
// own sheet reader, so a frame counts only when the client could show it.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/image/Image.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/services/FileUtils.h"
#include "framework/art/CommonArt.h"
#include "framework/chat/ChatTools.h"
#include "games/510k/art/CardArt510K.h"
#include "games/510k/logic/C510KGameLogic.h"
#include "games/510k/logic/DaGongLogicCore.h"
#include "games/gandengyan/logic/CGDYGameLogic.h"
#include "games/mahjong/art/TileArt.h"
#include "games/mahjong/logic/CGameLogic.h"
#include "games/poker/art/PokerCardArt.h"
#include "games/poker/logic/TestGameLogic.h"
#include "games/zipai/logic/ZipaiCardRules.h"

namespace {

namespace fs = std::filesystem;

std::string envOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

class ArtCoverage : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = envOr("QX_RESOURCES", "resources");
        generated_ = envOr("QX_GENERATED_RESOURCES", "");
        if (generated_.empty() || !fs::is_directory(generated_)) GTEST_SKIP() << "no generated resources";
        engine::FileUtils::destroyInstance();
        engine::FileUtils::instance().setResourceRoot(root_);
        engine::FileUtils::instance().setGeneratedRoot(generated_);
    }
    void TearDown() override { engine::FileUtils::destroyInstance(); }

    static bool exists(const std::string& name) { return engine::FileUtils::instance().isFileExist(name); }

    // Frames of a sheet as the client loads it.
    engine::SpriteFrameCache& frames()
    {
        if (!frames_) {
            auto provider = [](const std::string& path) { return engine::FileUtils::instance().getDataFromFile(path); };
            textures_ = std::make_unique<engine::TextureCache>(provider);
            frames_ = std::make_unique<engine::SpriteFrameCache>(*textures_, provider);
        }
        return *frames_;
    }

    void expectFrame(const std::string& sheet, const std::string& frame)
    {
        ASSERT_TRUE(frames().addSpriteFramesWithFile(sheet)) << sheet;
        EXPECT_TRUE(frames().getSpriteFrame(frame)) << sheet << " has no frame " << frame;
    }

    void expectPicture(const std::string& name, const std::string& where)
    {
        EXPECT_TRUE(exists(name)) << name << " (named by " << where << ") is missing";
    }

    // Every frame name of every drawn sheet.
    const std::set<std::string>& sheetFrames()
    {
        if (frameNames_.empty())
            for (const auto& entry : fs::recursive_directory_iterator(generated_)) {
                const std::string p = entry.path().string();
                if (p.size() < 10 || p.compare(p.size() - 10, 10, ".plist.xml") != 0) continue;
                tinyxml2::XMLDocument doc;
                if (doc.LoadFile(p.c_str()) != tinyxml2::XML_SUCCESS) continue;
                const tinyxml2::XMLElement* sheet = doc.FirstChildElement("spritesheet");
                for (const tinyxml2::XMLElement* f = sheet ? sheet->FirstChildElement("frame") : nullptr; f;
                     f = f->NextSiblingElement("frame"))
                    frameNames_.insert(f->Attribute("name"));
            }
        return frameNames_;
    }

    std::string root_, generated_;
    std::set<std::string> frameNames_;
    std::unique_ptr<engine::TextureCache> textures_;
    std::unique_ptr<engine::SpriteFrameCache> frames_;
};

bool isPictureName(const std::string& v)
{
    const size_t n = v.size();
    return n > 4 && (v.compare(n - 4, 4, ".png") == 0 || v.compare(n - 4, 4, ".jpg") == 0);
}

void walk(const tinyxml2::XMLElement* e, const std::function<void(const tinyxml2::XMLElement*)>& f)
{
    for (; e; e = e->NextSiblingElement()) {
        f(e);
        walk(e->FirstChildElement(), f);
    }
}

TEST_F(ArtCoverage, EveryPictureOfEverySceneDescriptionExists)
{
    int scenes = 0, pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        if (entry.path().extension() != ".xml") continue;
        tinyxml2::XMLDocument doc;
        if (doc.LoadFile(entry.path().c_str()) != tinyxml2::XML_SUCCESS) continue;
        const tinyxml2::XMLElement* top = doc.FirstChildElement("SceneFile");
        if (!top) continue;
        ++scenes;
        const std::string where = fs::relative(entry.path(), root_).string();
        walk(top->FirstChildElement(), [&](const tinyxml2::XMLElement* e) {
            for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                if (!isPictureName(a->Value())) continue;
                ++pictures;
                expectPicture(a->Value(), where + ":" + std::to_string(e->GetLineNum()));
            }
            // A character map is cut into cells of the item size: the picture must hold whole cells.
            if (std::string(e->Name()) == "TextAtlas") {
                const engine::Image img = engine::decodeImage(
                    engine::FileUtils::instance().getDataFromFile(e->Attribute("picture")), e->Attribute("picture"));
                const int w = e->IntAttribute("itemWidth"), h = e->IntAttribute("itemHeight");
                ASSERT_GT(w, 0);
                EXPECT_EQ(img.height(), h) << e->Attribute("picture");
                EXPECT_EQ(img.width() % w, 0) << e->Attribute("picture");
                EXPECT_GE(img.width() / w, 10) << e->Attribute("picture") << " holds fewer than the ten digits";
            }
        });
    }
    EXPECT_GT(scenes, 20);
    EXPECT_GT(pictures, 100);
}

TEST_F(ArtCoverage, EveryResourcePathWrittenInTheCodeExists)
{
    // A literal with a folder in it and a picture ending is a resource the code loads; names
    // without a folder are files the client writes (screenshots), and format strings are built
    // by the name functions checked below.
    auto resourceLiteral = [](const std::string& v) {
        if (!isPictureName(v) || v.find('/') == std::string::npos) return false;
        for (char c : v)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '/' && c != '.') return false;
        return true;
    };
    int found = 0;
    for (const char* dir : {"src", "platform/kit", "app"}) {
        const fs::path base = fs::path(root_).parent_path() / dir;
        if (!fs::is_directory(base)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string s = text.str();
            for (size_t open = s.find('"'); open != std::string::npos;) {
                const size_t close = s.find('"', open + 1);
                if (close == std::string::npos) break;
                const std::string v = s.substr(open + 1, close - open - 1);
                if (resourceLiteral(v)) {
                    ++found;
                    // A sheet's frame name may have a folder of its own ("small/...").
                    if (!sheetFrames().count(v)) expectPicture(v, entry.path().string());
                }
                open = s.find('"', close + 1);
            }
        }
    }
    EXPECT_GT(found, 20);
}

TEST_F(ArtCoverage, PokerCardsOfEveryFamilyHaveTheirFramesInBothSizes)
{
    using namespace PokerArt;
    struct Family {
        const CardSheet& sheet;
        std::vector<uint8_t> cards;
    };
    auto fromDeck = [](const uint8_t* deck, size_t n) { return std::vector<uint8_t>(deck, deck + n); };
    const Family families[] = {
        {kDDZ, ddzCards()},
        {kPDK, pdkCards()},
        {kTest, fromDeck(TestGame::TestGameLogic::m_cbCardData, 54)},
        {kNiuniu, deckCards()},
        {kGDY, fromDeck(WBGDY::CGDYGameLogic::m_cbCardData, WBGDY::CGDYGameLogic::kDeckCount)},
    };
    for (const Family& f : families) {
        for (CardSize size : {CardSize::Large, CardSize::Small}) {
            SCOPED_TRACE(sheetName(f.sheet, size));
            for (uint8_t card : f.cards) expectFrame(sheetName(f.sheet, size), cardFrame(f.sheet, card, size));
            expectFrame(sheetName(f.sheet, size), backFrame(size));
        }
    }
    for (const char* mark : {kCardShadow, kCardGrey, kCardGreySmall, kCardSelectSmall, kGDYTouched, kLandlordMark,
                             kCounterLaiziMark, kDDZCloth, kGDYCloth, kNiuniuCloth})
        expectPicture(mark, "PokerCardArt.h");
    for (int n = 1; n <= 3; ++n) expectPicture(pdkCloth(n), "PokerCardArt.h");
}

TEST_F(ArtCoverage, The510KFamilyHasEveryCardOfItsDecksInBothStyles)
{
    using namespace Art510K;
    std::set<uint8_t> deck(QX510k::C510KGameLogic::m_cbCardData,
                           QX510k::C510KGameLogic::m_cbCardData + QX510k::C510KGameLogic::kDeckCount);
    deck.insert(DaGong::DaGongLogicCore<27>::m_cbCardData, DaGong::DaGongLogicCore<27>::m_cbCardData + DaGong::DaGongLogicCore<27>::kDeckCount);
    deck.erase(0);
    EXPECT_EQ(deck.size(), 54u);
    for (int style = 0; style < 2; ++style) {
        expectFrame(kStyleSheets[style], cardFrame(style, 0x00));
        for (uint8_t card : deck) {
            expectFrame(kStyleSheets[style], cardFrame(style, card));
            if (hasSpecialFace(card)) expectFrame(kStyleSheets[style], specialFrame(style, card));
        }
    }
    for (uint8_t card : deck) {
        expectFrame(kSmallSheet, plainFrame(card, true));
        expectFrame(kDaGongSheet, plainFrame(card));
        expectFrame(kDaGongSmallSheet, plainFrame(card, true));
    }
    expectFrame(kDaGongSheet, plainFrame(0));
    for (const char* mark : {kTouchedMark, kFriendMark, kPointMark, kDaGongCloth}) expectPicture(mark, "CardArt510K.h");
    for (int z = 0; z <= 4; ++z) expectPicture(cloth(z), "CardArt510K.h");
}

TEST_F(ArtCoverage, EveryMahjongTileHasItsPicturesInEveryFormViewStyleAndDimension)
{
    using namespace TileArt;
    const QXMJ::CGameLogic logic;
    std::vector<uint8_t> tiles;
    for (int code = 0; code < 0x40; ++code)
        if (logic.IsValidCard(uint8_t(code))) tiles.push_back(uint8_t(code));
    ASSERT_EQ(tiles.size(), 34u);
    for (uint8_t t : tiles)
        for (const char* prefix : {kHandTiles, kMingTiles, kTestPanelTiles}) expectPicture(logic.GetCardImageStr(prefix, t), prefix);
    expectPicture(kConcealedTile, "TileArt.h");
    for (bool threeD : {false, true})
        for (Form form : {Form::Hand, Form::Out, Form::Ming, Form::Back, Form::Hide})
            for (int view = 0; view < 4; ++view) {
                const std::string face = facePrefix(threeD, form, view), value = valuePrefix(threeD, form, view);
                for (int style = 1; style <= 3; ++style) expectPicture(plate(face, style), "TileArt.h");
                if (value.empty()) continue;
                for (uint8_t t : tiles) expectPicture(logic.GetCardImageStr(value, t), value);
            }
    for (int side = 0; side < 4; ++side)
        for (int style = 1; style <= 3; ++style) expectPicture(wallBack(side, style), "TileArt.h");
    for (int n = 1; n <= 3; ++n) {
        expectPicture(cloth(true, n), "TileArt.h");
        expectPicture(cloth(false, n), "TileArt.h");
    }
}

TEST_F(ArtCoverage, ZipaiCardsHaveFacesAndBackgroundsInEverySkinAndSize)
{
    using Z = ZipaiCardRules;
    for (int n = 1; n <= 2; ++n) {
        const Z::Skin skin{n, n, n};
        for (int b = 0; b < 2; ++b)
            for (int v = 1; v <= 10; ++v) {
                const uint8_t card = uint8_t(b << 4 | v);
                expectPicture(Z::getCardPath(skin, true, card), "ZipaiCardRules");
                expectPicture(Z::getCardPath(skin, false, card), "ZipaiCardRules");
            }
        for (const std::string& p : {Z::getsmallCardBgPath1(skin), Z::getsmallCardBgPath2(skin), Z::getbigCardBgPath1(skin),
                                     Z::getbigCardBgPath2(skin), Z::getbigbigCardBgPath1(skin), Z::getbigbigCardBgPath2(skin)})
            expectPicture(p, "ZipaiCardRules");
    }
    for (int z = 0; z <= 4; ++z) expectPicture(CommonArt::zipaiCloth(z), "CommonArt.h");
}

TEST_F(ArtCoverage, EmotesAtlasesAndTheDefaultHeadExist)
{
    for (int i = 0; i < CommonArt::kEmoteCount; ++i) expectPicture(ChatTools::emojiFile(i), "ChatTools::emojiFile");
    expectPicture(CommonArt::kDefaultHead, "CommonArt.h");
    for (const CommonArt::NumberAtlas& a : {CommonArt::kWinNumbers, CommonArt::kLoseNumbers}) {
        const engine::Image img =
            engine::decodeImage(engine::FileUtils::instance().getDataFromFile(a.picture), a.picture);
        // The sign and the ten digits.
        EXPECT_EQ(img.width(), a.itemWidth * 11) << a.picture;
        EXPECT_EQ(img.height(), a.itemHeight) << a.picture;
    }
}

}  // namespace
