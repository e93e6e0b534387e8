/*
 * Opens the club panel and sends the search for the typed club number through a replaceable
 * sender. The sender is shared by the whole class, so it can be set before the panel exists.
 * shownAtHide_ carries the panel's state from a hide to the next showClubLayer(), which uses it
 * up.
 */
#include "Main/shells/QXClubScence.h"

#include <cstring>

#include "engine/ui/EditBox.h"
#include "framework/log/QXLog.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/util/TextUtil.h"

namespace {
QXClubScence::Sender& sender()
{
    static QXClubScence::Sender s;
    return s;
}
}  // namespace

QXClubScence::QXClubScence() : QX::ScenePanel(kSceneFile, false) { setName("QXClubScence"); }

void QXClubScence::showClubLayer()
{
    if (!shownAtHide_) return;
    shownAtHide_ = false;
    setVisible(true);
}

// User 1000 with "258" typed gives 00, E8 03 00 00, 02 01 00 00. Zero and negative numbers are
// sent as 0. The copies keep the machine's byte order, so the layout relies on a little-endian
// device.
QXClubScence::SearchRecord QXClubScence::buildSearchRecord(uint32_t userId, const std::string& typed)
{
    SearchRecord r{};
    int n = utility::parseInt(typed);
    uint32_t club = n > 0 ? static_cast<uint32_t>(n) : 0;
    r[0] = 0;
    std::memcpy(r.data() + 1, &userId, 4);
    std::memcpy(r.data() + 5, &club, 4);
    return r;
}

void QXClubScence::setSender(Sender s) { sender() = std::move(s); }

void QXClubScence::sendQingYouLayer()
{
    setVisible(true);
    // The panel is open now, so a remembered hide must not reopen it later.
    shownAtHide_ = false;
    std::string typed;
    if (auto* box = find<engine::ui::EditBox>("TextField_clubID")) typed = box->getText();
    SearchRecord r = buildSearchRecord(CGlobalUserInfo::Instance()->GetGlobalUserData()->dwUserID, typed);
    if (!sender()) {
        QX::QXLog::logWarning("QXClubScence::sendQingYouLayer no club link yet; search not sent");
        return;
    }
    sender()(kMainClub, kSubSearch, r.data(), r.size());
}
