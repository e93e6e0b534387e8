#pragma once

// The stand-in club service on the login server (main 5): clubs, their members with roles,
// applications, remarks and last online time, up to five rule templates a club, and the club's rooms
// (the private rooms its game servers opened with main 10 sub 416, kept in the rooms table with the
// club's id). Kept in the login server's SQLite store beside the accounts.
//
// Who may do what: a request that carries a password must match the account (the password or the
// session text of the logon); only the creator dismisses, accepts, rejects, kicks, edits the club
// or its templates; only a member sees the members. Anything else is answered with sub 901 and a
// text, and changes nothing. Requests whose record names no password (search 100, create 201,
// templates 207, rooms 208, modify 209, remark 210) are checked by the user id they name, where they
// name one.

#include "servers/core/Store.h"
#include "servers/login/LoginService.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin {

namespace club {
inline constexpr uint16_t kMain = 5;
inline constexpr std::size_t kMaxClubs = 5;      // clubs a user belongs to (the list shows five)
inline constexpr std::size_t kMaxTemplates = 5;  // slots 0 to 4
inline constexpr std::size_t kPageSlots = 30;
inline constexpr int kApplicant = 1, kMember = 2, kCreator = 3;
}  // namespace club

struct ClubRow {
    uint32_t clubId = 0;
    uint32_t creator = 0;
    std::string name, notice;  // UTF-8
    int64_t createdAt = 0;
};

struct ClubMemberRow {
    uint32_t userId = 0;
    int role = 0;
    std::string remark;  // UTF-8
    int64_t lastOnline = 0;
};

struct ClubTemplateRow {
    uint32_t slot = 0;
    uint32_t kind = 0, rule = 0;
    uint8_t rounds = 0, gameType = 0, pay = 0, ip = 0;
};

// The club tables, parameterised statements only.
class ClubStore {
public:
    explicit ClubStore(Store& store);
    bool ok() const { return ok_; }

    std::optional<ClubRow> club(uint32_t clubId);
    std::optional<uint32_t> createClub(uint32_t creator, const std::string& name, int64_t now);
    bool dismiss(uint32_t clubId);
    bool update(uint32_t clubId, const std::string& name, const std::string& notice);
    // 0 when the user is not in the club.
    int roleOf(uint32_t clubId, uint32_t userId);
    std::vector<uint32_t> clubsOf(uint32_t userId);
    std::vector<ClubMemberRow> members(uint32_t clubId);
    bool setRole(uint32_t clubId, uint32_t userId, int role);
    bool remove(uint32_t clubId, uint32_t userId);
    bool setRemark(uint32_t clubId, uint32_t userId, const std::string& remark);
    void touch(uint32_t clubId, uint32_t userId, int64_t now);
    std::vector<ClubTemplateRow> templates(uint32_t clubId);
    bool saveTemplate(uint32_t clubId, const ClubTemplateRow& t);
    bool deleteTemplate(uint32_t clubId, uint32_t slot);
    // Rooms of the club not ended yet, by number.
    std::vector<uint32_t> openRooms(uint32_t clubId);

private:
    Store& store_;
    bool ok_ = false;
};

class ClubService {
public:
    ClubService(LoginService& login, Store& store);
    // Registers every main-5 request with the login server.
    void attach();

    ClubStore& clubs() { return clubs_; }

private:
    void search(Link& link, const kit::PacketView& p);
    void create(Link& link, const kit::PacketView& p);
    void join(Link& link, const kit::PacketView& p);
    void memberList(Link& link, const kit::PacketView& p);
    void dismiss(Link& link, const kit::PacketView& p);
    void operate(Link& link, const kit::PacketView& p);
    void setRule(Link& link, const kit::PacketView& p);
    void ruleList(Link& link, const kit::PacketView& p);
    void roomList(Link& link, const kit::PacketView& p);
    void modify(Link& link, const kit::PacketView& p);
    void remark(Link& link, const kit::PacketView& p);
    void cancelJoin(Link& link, const kit::PacketView& p);

    void refuse(Link& link, const std::string& utf8Text, int32_t code = 1);
    bool authorised(uint32_t userId, const std::string& password);
    std::vector<uint8_t> clubInfo(const ClubRow& c, uint32_t viewer);
    uint16_t serverOf(uint32_t kind) const;

    LoginService& login_;
    Store& store_;
    ClubStore clubs_;
};

}  // namespace standin
