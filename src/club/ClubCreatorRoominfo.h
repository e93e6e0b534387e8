#pragma once

// The rule-template form over the club layer: three tabs (mahjong, poker, zipai), one panel of check
// boxes per game, the pay choice and the cost on the save button. Saving reads the visible panel
// into a template and sends it for the slot the club screen chose (main 5 sub 206).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "framework/club/CGPClubInMission.h"
#include "framework/screen/NodeSingleton.h"
#include "hall/CreateWiring.h"

namespace engine::ui {
class Button;
class CheckBox;
class Text;
}  // namespace engine::ui

class ClubCreatorRoominfo : public engine::Node, public QX::NodeSingleton<ClubCreatorRoominfo> {
public:
    static constexpr const char* kSceneFile = "clubCreatorroominfo/csb/clubcreateRoom.csb";
    static engine::RefPtr<ClubCreatorRoominfo> create();
    ClubCreatorRoominfo();
    const char* typeName() const override { return "ClubCreatorRoominfo"; }

    void setCGPClubInMission(CGPClubInMission* m) { clubMission = m; }
    void setClubID(int id) { clubID = id; }
    void setValidIndexRule(int index) { validIndexRule = index; }
    int getValidIndexRule() const { return validIndexRule; }
    void showUpdaterule(const CMD_GP_CCLUBGAMERULE& rule);

    uint32_t GetGameID();
    uint32_t GetGameRule();
    uint8_t GetGamePay();
    static uint8_t getGameType(uint32_t kind);
    // Builds the template the form shows; false (with the tip shown) when it may not be saved.
    bool buildRule(CMD_GP_C_CLUB_SETGAMERULE& out);
    void createGameRoom();
    void RefreshGlodText();
    void ShowGameGuize(int helpId);
    static bool HasAnyRule(uint32_t ruleWord, unsigned bit);

    // A tap as a finger gives it (tests and the automation drive the form through this).
    void touch(engine::Node* widget) { wiring_.touch(widget); }
    engine::Node* rootNode() const { return root_.get(); }
    int roundsIndexRead() const { return roundsIndex; }
    uint8_t ipLimitRead() const { return ipLimit; }
    int costPlayers() const { return playerCount; }
    int costUnit() const { return roundsUnit; }
    std::string goldLabel() const;

    void EnterScence() {}
    void hideAll() {}

private:
    using Box = engine::ui::CheckBox;
    void initCreatorRoom();
    void initCreatorTail();
    void initMjRoom(engine::Node* page);
    void initPukeRoom(engine::Node* page);
    void initZipaiRoom(engine::Node* page);
    void gameButtons(const std::vector<engine::Node*>& buttons, const std::vector<engine::Node*>& panels,
                     const std::vector<void (ClubCreatorRoominfo::*)()>& costs);

    // Group wiring; callbacks get the index of the box chosen.
    void radio(engine::Node* scope, const std::vector<std::string>& boxes, std::function<void(int)> chosen = nullptr,
               const std::vector<std::string>& labels = {});
    void option(engine::Node* scope, const std::string& box, const std::string& label = "");
    void rounds(engine::Node* scope, const std::vector<std::string>& boxes, const std::vector<int>& units,
                const std::vector<std::string>& labels = {});

    void initHuangshiMj(engine::Node* panel);
    void initDaye(engine::Node* panel);
    void initYangxin(engine::Node* panel);
    void initPuke510(engine::Node* panel);
    void initPukeDG(engine::Node* panel);
    void initPukeGDY(engine::Node* panel);
    void initPukeDDZ(engine::Node* panel);
    void initPukePDK(engine::Node* panel);
    void initZipai(engine::Node* panel, int helpId, void (ClubCreatorRoominfo::*cost)());

    uint32_t GetHuangshiMj(engine::Node* panel);
    uint32_t GetDayeMj(engine::Node* panel);
    uint32_t GetYangxinMj(engine::Node* panel);
    uint32_t GetPuke510K(engine::Node* panel);
    uint32_t GetPukeDg(engine::Node* panel);
    uint32_t GetPukeGDY(engine::Node* panel);
    uint32_t GetPukeDDZ(engine::Node* panel);
    uint32_t GetPukePDK(engine::Node* panel);
    uint32_t GetZipai(engine::Node* panel);

    void showHuangshiMjRule(const CMD_GP_CCLUBGAMERULE& r);
    void showDayeMjRule(const CMD_GP_CCLUBGAMERULE& r);
    void showYangxinMjRule(const CMD_GP_CCLUBGAMERULE& r);
    void showPuke510KRule(const CMD_GP_CCLUBGAMERULE& r);
    void showPukeDGRule(const CMD_GP_CCLUBGAMERULE& r);
    void showPukeGDYRule(const CMD_GP_CCLUBGAMERULE& r);
    void showPukeDDZRule(const CMD_GP_CCLUBGAMERULE& r);
    void showPukePDKRule(const CMD_GP_CCLUBGAMERULE& r);
    void showZipaiRule(engine::Node* panel, const CMD_GP_CCLUBGAMERULE& r);

    void setHuangshiMjTextGlod();
    void setDayeMjTextGlod();
    void setYangXinMjTextGlod();
    void set510KPukeTextGlod();
    void setDgPukeTextGlod();
    void setGDYPukeTextGlod();
    void setDDZPukeTextGlod();
    void setPDKPukeTextGlod();
    void setZiPaiTextGlod();
    void setDayezipaiTextGlod();
    void tabCosts(int tab);

    engine::Node* panel(const char* name) const;

    CGPClubInMission* clubMission = nullptr;
    engine::RefPtr<engine::Node> root_;
    engine::Node* mjPage = nullptr;
    engine::Node* pukePage = nullptr;
    engine::Node* zipaiPage = nullptr;
    engine::ui::Text* goldText = nullptr;
    int roundsIndex = 0;
    int clubID = 0;
    uint8_t ipLimit = 0;
    int validIndexRule = -1;
    int roundsUnit = 1;
    int playerCount = 0;
    int payType = 1;
    hall::CreateWiring wiring_;
};
