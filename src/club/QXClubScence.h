/*
 * Keeps the state a clubs screen needs between sending a request and getting its answer. The
 * request methods return void, so the outcome reaches the screen later through the sink overrides,
 * and the members carry what has to survive in between: the current club, five club slots, the
 * rule templates and the code of the operation under way. Nodes held by RefPtr stay alive as long
 * as the screen holds them, while plain node pointers are borrowed and are good only while
 * something else keeps their nodes.
 */
#pragma once

// The clubs screen of the hall: the player's clubs, creating one, finding one by id, applying and
// withdrawing, and the club layer of a club the player belongs to: its rooms (filter, quick start,
// entering or creating a club room from a template), its members and applicants, the invitation,
// the details, the settings and the rule templates. Every request goes out on the screen's own
// club link (main 5) and every reply comes back to it as the link's sink.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "club/ClubDataViewDelegate.h"
#include "engine/ui/EditBox.h"
#include "framework/club/CGPClubInMission.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

namespace engine::ui {
class Button;
class ListView;
class TableView;
class Text;
class Widget;
}  // namespace engine::ui

class ClubCreatorRoominfo;

class QXClubScence : public QX::ScenePanel,
                     public QX::NodeSingleton<QXClubScence>,
                     public IGPClubMissionSink,
                     public engine::ui::EditBoxDelegate {
public:
    static constexpr const char* kSceneFile = "club/qinYouQuan.csb";
    // Zero is a real operation, so it cannot also stand for none; 255, the largest uint8_t, does
    // that and is what pending_ starts with.
    static constexpr uint8_t kNoOperation = 255, kLeaving = 0;

    QXClubScence();
    ~QXClubScence() override;
    const char* typeName() const override { return "QXClubScence"; }

    void sendQingYouLayer();
    void hideAll() override;
    void showClubLayer();
    void QueryClubRoomlist(uint32_t clubId);
    void QureyClubRuleList(uint32_t clubId);
    void searchClub(uint8_t kind);
    void joinClub(uint32_t clubId);
    void sendCancelJoinClub(uint32_t clubId);
    void sendCreateClub(const std::string& utf8Name);
    bool judgeString(const std::string& text);
    void createClubDetalLayer();
    void LeftLivtViewBtnClickCallback(int tab);
    void QuickStartButton();
    void requestUserData();
    void operateApplyList(uint8_t operation, uint32_t target);
    void jiesanClub();
    void leaveClub();
    void showUserInfoDetail(uint32_t userId);
    void upDateApplyList();
    void showClubSetLayer();
    void saveClubSet();
    void showJieSanLayer();
    void resetClub();
    void showCreateTemplateRule();
    void setTemplateListItem();
    void BtnTemplateRuleDelete(int n);
    void BtnTemplateRuleUpdate(int n);
    void showCreatorRoominfo();
    int getValidRuleIndex() const;
    void setDeskFilter(int filter);
    std::string invitationText() const;

    // Static, like the next one, so a label can be filled without an instance of the screen.
    static void SetRuleTextGameName(engine::ui::Text* label, uint32_t kindId);
    static void SetRuleTextRule(engine::ui::Text* label, const CMD_GP_CCLUBGAMERULE& rule);

    // --- IGPClubMissionSink ---
    void queryResoult(CMD_GP_S_PARTY_LIST* list) override;
    void onSubCreate(ClubInfo* club) override;
    void onGPIndividualFailure(int code, const char* text) override;
    void joinResoult(CMD_GP_S_JOIN_CLUB* join) override;
    void dismissResoult(CMD_GP_S_DIS_CLUB* result) override;
    void userListResoult(CMD_GP_S_USERLIST* page) override;
    void operateUserResoult(CMD_GP_S_OPERATE_RESULT* result) override;
    void createGameRuleCallback(CMD_GP_S_SetGame_RESULT* result) override;
    void queryTemplateRuleListData(CMD_GP_S_ClubGameList* list) override;
    void queryGameRoomlist(CMD_GP_S_ClubGameTableList* page) override;
    void updateclubInfoNotify(bool ok) override;
    void modifyUserRemarkNotify(int code) override;
    void clubGameTableUserlist(CMD_GP_S_CLUBUSERLIST* page) override;
    void ClubMissCancelJoinClub(CMD_GP_CANCELJOINCLUB* result) override;

    // Finishing an edit starts nothing by itself.
    void editBoxReturn(engine::ui::EditBox*) override {}

    // What the tests and the automation look at.
    CGPClubInMission& mission() { return *mission_; }
    const ClubInfo& currentClub() const { return current_; }
    const std::array<ClubInfo, 5>& clubList() const { return clubs_; }
    // Call this only once the data source exists: source_ starts empty and is dereferenced
    // unchecked.
    club::ClubDataViewDelegate& dataSource() { return *source_; }
    engine::ui::TableView* tableView() const { return table_; }
    // Null until the layer is set. The pointer is borrowed, so a caller that keeps it needs a
    // reference of its own.
    engine::Node* clubLayer() const { return detail_.get(); }
    const std::vector<CMD_GP_CCLUBGAMERULE>& templates() const { return templates_; }
    uint8_t pendingOperation() const { return pending_; }
    ClubCreatorRoominfo* form() const { return form_; }
    engine::ui::EditBox* clubIdBox() const { return clubIdBox_; }

private:
    void build();
    // clubs_ has slots 0 to 4 and the [] of std::array checks nothing, so an index used on it must
    // be below 5.
    void setClubListData(const ClubInfo& club, std::size_t index);
    void showHint();
    void showFirstLayer();
    void showClubDetail();
    void initDeskList();
    void initUserList();
    void updateUserList();
    void initShareLayout();
    void setDataSourceInfo();
    void setDeskQuickButtonPos();
    void showImageDian(bool flag);
    void setClubLabels();
    void openCreatePopup();
    void headInto(engine::Node* head, const std::string& url, uint32_t userId);
    // Takes a function that makes the body instead of finished bytes, so the body can be built
    // later than this call; whatever the function captures must still be valid at that time.
    void queueRequest(uint16_t sub, std::function<std::vector<uint8_t>()> build);
    bool isCreator() const;
    engine::Node* inDetail(std::string_view name) const;

    // Members are destroyed in reverse order of declaration, so unless the destructor releases it
    // sooner the mission outlives the members below it.
    std::unique_ptr<CGPClubInMission> mission_;
    engine::Node* bg_ = nullptr;
    engine::ui::ListView* list_ = nullptr;
    engine::RefPtr<engine::ui::Widget> itemModel_;
    engine::ui::EditBox* clubIdBox_ = nullptr;
    engine::ui::EditBox* memberIdBox_ = nullptr;
    engine::RefPtr<engine::Node> detail_;
    engine::Node* detailBg_ = nullptr;
    // The empty braces make each slot null; without them the raw pointers would be indeterminate
    // and a null test on them would mean nothing.
    std::array<engine::ui::Button*, 4> tabs_{};
    std::array<engine::Node*, 4> panels_{};
    std::unique_ptr<club::ClubTableViewDelegate> delegate_;
    std::unique_ptr<club::ClubDataViewDelegate> source_;
    engine::ui::TableView* table_ = nullptr;
    engine::Node* applyNode_ = nullptr;
    ClubInfo current_{};
    std::array<ClubInfo, 5> clubs_{};
    uint8_t pending_ = kNoOperation;
    // Starts outside the small kinds too, so a first search of kind 0 differs from the initial
    // state.
    uint8_t searchKind_ = 255;
    std::vector<CMD_GP_CCLUBGAMERULE> templates_;
    engine::RefPtr<engine::Node> templateRow_;
    engine::RefPtr<engine::Node> templateRowApply_;
    ClubCreatorRoominfo* form_ = nullptr;
    engine::RefPtr<club::TextView> notice_;
    // Shared so that a copy can outlive the screen: a delayed callback can hold the flag and look
    // at it before touching the screen.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
