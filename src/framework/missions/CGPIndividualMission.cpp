/*
 * Reads and changes the local user's account on the login server and keeps the global user record
 * in step. A request queues a callback that sets the mode and, for a change, the change buffer,
 * then sends its bytes; start() follows the queuing. A reply is decoded, applied to the global
 * record where it concerns the local user, reported to the sink and ended with stop(). The 900
 * reply does not say what was changed, so its handler relies on the mode and buffer left by the
 * last request sent.
 */
#include "framework/missions/CGPIndividualMission.h"

#include <cstring>

#include "framework/log/QXLog.h"
#include "framework/missions/LoginServerSetting.h"
#include "kit/server/CGlobalUserInfo.h"
#include "kit/util/GbkText.h"
#include "kit/util/TextUtil.h"

using QX::QXLog;
using records::FixedText;
using records::PutFixedText;

namespace {

// Subs of the requests. 304 is also the sub its reply arrives under, so it is registered as a
// handler too.
constexpr uint16_t kSubAccountInfo = 304, kSubChange = 303, kSubGPS = 106, kSubSpreader = 105,
                   kSubBind = 306, kSubQuery = 302;
constexpr uint16_t kSubSuccess = 900, kSubFailure = 901, kSubSpreaderReply = 520, kSubGPSReply = 530,
                   kSubQueryReply = 301;

// Looked up on each call, so a queued callback sees the user record as it is when the request goes
// out, not as it was when queued.
tagGlobalUserData& user() { return *CGlobalUserInfo::Instance()->GetGlobalUserData(); }

// Handlers get a signed size. Zero and negative sizes become 0, since a plain conversion would
// turn -1 into a huge length and defeat the decoders' size checks.
std::size_t bodySize(int size) { return size > 0 ? std::size_t(size) : 0; }

// A text cut to a field of maxBytes on a whole UTF-8 character: half a character shows as garbage on
// every other client.
std::string cutUtf8(const std::string& text, std::size_t maxBytes)
{
    return text.substr(0, utility::boundedLength(text, maxBytes));
}

#pragma pack(push, 1)
struct CMD_GP_ModifySpreader {
    uint32_t dwUserID;
    char szPassword[33];
    char szSpreader[32];
};
#pragma pack(pop)
// 4 + 33 + 32 = 69. Without the packing the struct would be padded to 72 bytes and the request
// would have the wrong length.
static_assert(sizeof(CMD_GP_ModifySpreader) == 69);

}  // namespace

CGPIndividualMission::CGPIndividualMission() : CGPIndividualMission(missions::LoginServerHost(), missions::LoginServerPort())
{
    followLoginSetting();
}

CGPIndividualMission::CGPIndividualMission(std::string host, uint16_t port)
    : CCallMission("CGPIndividualMission", std::move(host), port)
{
    addNetCall([this](void* d, int n) { Net_AccountInfo(d, n); }, kSubAccountInfo);
    // 900 answers both a change and a bind; the handler tells what to apply from mode_.
    addNetCall([this](void* d, int n) { Net_OperateSuccess(d, n); }, kSubSuccess);
    addNetCall([this](void* d, int n) { Net_OperateFailure(d, n); }, kSubFailure);
    addNetCall([this](void* d, int n) { Net_SpreaderResult(d, n); }, kSubSpreaderReply);
    addNetCall([this](void* d, int n) { Net_GPSResult(d, n); }, kSubGPSReply);
    addNetCall([this](void* d, int n) { Net_IndividualInfo(d, n); }, kSubQueryReply);
}

// --- requests ------------------------------------------------------------------------------------

void CGPIndividualMission::queryAccountInfo(int userId)
{
    addLinkCallFun([this, userId] {
        mode_ = kModeAccountInfo;
        // A negative id is resolved here, at sending, so it means whoever is the local user at
        // that moment.
        uint32_t id = userId < 0 ? user().dwUserID : static_cast<uint32_t>(userId);
        send(records::kMainIndividual, kSubAccountInfo, &id, sizeof id);
    });
    start();
}

void CGPIndividualMission::query(int userId)
{
    addLinkCallFun([this, userId] {
        mode_ = kModeQuery;
        // The id goes out as given; a negative one is not replaced by the local user as in
        // queryAccountInfo.
        uint32_t id = static_cast<uint32_t>(userId);
        send(records::kMainIndividual, kSubQuery, &id, sizeof id);
    });
    start();
}

void CGPIndividualMission::queueChange(int mode, ChangeBuffer change)
{
    // Cut before the capture, so that the buffer applied on success holds no more than was meant
    // to be sent. Thirteen 3-byte characters are 39 bytes; the limit of 31 keeps ten of them, 30
    // bytes.
    change.szNickName = cutUtf8(change.szNickName, 31);
    change.szPhone = cutUtf8(change.szPhone, 11);
    change.szHeadHttp = cutUtf8(change.szHeadHttp, 255);
    change.szChannel = cutUtf8(change.szChannel, 31);
    addLinkCallFun([this, mode, change = std::move(change)] {
        mode_ = mode;
        // The buffer keeps the nickname in UTF-8, as the global record holds it; just the copy in
        // c is converted for the server.
        change_ = change;
        records::IndividualChange c;
        c.cbGender = change.cbGender;
        c.dwUserID = user().dwUserID;
        c.szPassword = FixedText(user().szPassword, sizeof user().szPassword);
        // The login server keeps nicknames in GBK; cut again after the conversion, on a whole character.
        const std::string gbk = utility::u8_a(change.szNickName);
        c.szNickName = gbk.substr(0, utility::boundedLength(gbk, 31, utility::TextEncoding::Gbk));
        c.szPhone = change.szPhone;
        c.szHeadHttp = change.szHeadHttp;
        c.szChannel = change.szChannel;
        QXLog::logDebug("szNickName:%s \n", change.szNickName.c_str());
        QXLog::logDebug("mModifyIndividual.szHeadHttp==%s", c.szHeadHttp.c_str());
        std::vector<uint8_t> body = records::EncodeModifyIndividual(c);
        send(records::kMainIndividual, kSubChange, body.data(), body.size());
    });
    start();
}

void CGPIndividualMission::modifyUserinfo(const std::string& headUrl, const std::string& nickname, uint8_t gender)
{
    // Phone and channel stay empty, which the success handler takes as "not changed".
    ChangeBuffer c;
    c.cbGender = gender;
    c.szHeadHttp = headUrl;
    c.szNickName = nickname;
    queueChange(kModeChange, std::move(c));
}

void CGPIndividualMission::modifyName(const std::string& nickname)
{
    ChangeBuffer c;
    // The success handler writes the buffer's gender back whatever was changed, so a change of the
    // name alone has to carry the current gender. The default 0 would overwrite it.
    c.cbGender = user().cbGender;
    c.szNickName = nickname;
    queueChange(kModeChange, std::move(c));
}

void CGPIndividualMission::modifyHeadHttp(const std::string& headUrl)
{
    ChangeBuffer c;
    c.cbGender = user().cbGender;
    c.szHeadHttp = headUrl;
    queueChange(kModeChange, std::move(c));
}

void CGPIndividualMission::modifyGender(uint8_t gender)
{
    ChangeBuffer c;
    // All texts stay empty, so success changes the gender and nothing else in the global record.
    c.cbGender = gender;
    queueChange(kModeChange, std::move(c));
}

void CGPIndividualMission::modifyUserChannel(const std::string& channel)
{
    ChangeBuffer c;
    c.cbGender = user().cbGender;
    c.szChannel = channel;
    // A mode of its own lets getMode() tell a channel change from the others; the success handler
    // applies both the same way.
    queueChange(kModeChannel, std::move(c));
}

void CGPIndividualMission::modifyPhoneNumber(const std::string& phone)
{
    ChangeBuffer c;
    c.cbGender = user().cbGender;
    // queueChange cuts the number to 11 bytes.
    c.szPhone = phone;
    queueChange(kModeChange, std::move(c));
}

void CGPIndividualMission::modifyGPS(const CMD_GP_ModifyUserGPS& gps)
{
    // The callback owns a copy, since the caller's record may be gone when it runs.
    CMD_GP_ModifyUserGPS record = gps;
    addLinkCallFun([this, record] {
        mode_ = kModeChange;
        // Clears the texts of an earlier change, so that a 900 arriving in this mode cannot apply
        // an old nickname or phone number again.
        change_ = ChangeBuffer{};
        change_.cbGender = user().cbGender;
        std::string address = FixedText(record.szAddress, sizeof record.szAddress);
        // Only this kept copy is cut; the record is encoded as the caller gave it. With two-byte
        // GBK characters, 127 bytes hold 63 of them, 126 bytes.
        change_.szGPSAddress = address.substr(0, utility::boundedLength(address, 127, utility::TextEncoding::Gbk));
        auto body = records::EncodeModifyUserGPS(record);
        send(records::kMainIndividual, kSubGPS, body.data(), body.size());
    });
    start();
}

void CGPIndividualMission::modifySpreader(const std::string& referrer)
{
    addLinkCallFun([this, referrer] {
        mode_ = kModeSpreader;
        CMD_GP_ModifySpreader r;
        // The whole struct is sent, so bytes behind a short text must be zero and not leftovers
        // from the stack.
        std::memset(&r, 0, sizeof r);
        r.dwUserID = user().dwUserID;
        PutFixedText(r.szPassword, sizeof r.szPassword, FixedText(user().szPassword, sizeof user().szPassword));
        PutFixedText(r.szSpreader, sizeof r.szSpreader, referrer);
        send(records::kMainIndividual, kSubSpreader, &r, sizeof r);
    });
    start();
}

void CGPIndividualMission::sendQueueBind(int referrerId)
{
    // The mode stays: the bind answers with 900 like the change sent before it on this link.
    addLinkCallFun([this, referrerId] {
        // If nothing was sent before, the mode is kModeNone and a 900 goes to the sink without
        // touching the global record.
        int32_t id = referrerId;
        send(records::kMainIndividual, kSubBind, &id, sizeof id);
    });
    start();
}

// --- replies -------------------------------------------------------------------------------------

void CGPIndividualMission::Net_AccountInfo(void* data, int size)
{
    auto info = records::DecodeUserAccountInfo(data, bodySize(size));
    if (!info) {
        QXLog::logWarning("CGPIndividualMission: 304 of %d bytes ignored", size);
        return;
    }
    tagGlobalUserData& u = user();
    // Information about another user goes to the sink alone; the global record belongs to the
    // local user.
    if (info->dwUserID == u.dwUserID) {
        u.wFaceID = info->wFaceID;
        u.dwUserID = info->dwUserID;
        u.dwGameID = info->dwGameID;
        u.dwExperience = info->dwExperience;
        u.dwSpreaderID = info->dwSpreaderID;
        PutFixedText(u.szAccounts, sizeof u.szAccounts, FixedText(info->szAccounts, sizeof info->szAccounts));
        std::string nick = utility::a_u8(FixedText(info->szNickName, sizeof info->szNickName));
        // The conversion can lengthen the text: 15 two-byte GBK characters, 30 bytes, become 45
        // bytes of UTF-8 at three bytes each. The cut then keeps ten characters.
        PutFixedText(u.szNickName, sizeof u.szNickName, cutUtf8(nick, 31));
        PutFixedText(u.szIP, sizeof u.szIP, FixedText(info->szLogonIp, sizeof info->szLogonIp));
        u.lUserScore = info->lUserScore;
        u.lUserInsure = info->lUserInsure;
        u.cbGender = info->cbGender;
        CGlobalUserInfo::Instance()->upPlayerInfo();
    }
    std::weak_ptr<bool> alive = alive_;
    // Points into a local that ends with this handler, so the sink must not keep the pointer.
    if (sink_) sink_->onGPAccountInfo(&*info);
    if (!alive.expired()) stop();
}

void CGPIndividualMission::Net_OperateSuccess(void* data, int size)
{
    auto r = records::DecodeOperateResult(data, bodySize(size));
    if (!r) {
        QXLog::logWarning("CGPIndividualMission: 900 of %d bytes ignored", size);
        return;
    }
    tagGlobalUserData& u = user();
    if (mode_ == kModeChange || mode_ == kModeChannel) {
        u.cbGender = change_.cbGender;
        // An empty text was not part of the change, and the record keeps its value. After
        // modifyName, for example, phone, head URL and channel stay as they were. It follows that
        // a text cannot be cleared this way.
        if (!change_.szNickName.empty()) PutFixedText(u.szNickName, sizeof u.szNickName, change_.szNickName);
        if (!change_.szPhone.empty()) PutFixedText(u.szPhone, sizeof u.szPhone, change_.szPhone);
        if (!change_.szHeadHttp.empty()) PutFixedText(u.szHeadHttp, sizeof u.szHeadHttp, change_.szHeadHttp);
        if (!change_.szChannel.empty()) PutFixedText(u.szChannel, sizeof u.szChannel, change_.szChannel);
        if (!change_.szGPSAddress.empty()) PutFixedText(u.szGPS, sizeof u.szGPS, change_.szGPSAddress);
        CGlobalUserInfo::Instance()->upPlayerInfo();
    } else if (mode_ == kModeSpreader) {
        // No field is written here: the new referrer id comes with the 520 reply.
        CGlobalUserInfo::Instance()->upPlayerInfo();
    }
    // The server's code, not the mode: the account posts its binding notice as a success only for
    // code 0, and the server answers every finished change with 0.
    std::weak_ptr<bool> alive = alive_;
    if (sink_) sink_->onGPIndividualSuccess(r->iCode, r->szText.c_str());
    if (!alive.expired()) stop();
}

void CGPIndividualMission::Net_OperateFailure(void* data, int size)
{
    auto r = records::DecodeOperateResult(data, bodySize(size));
    if (!r) {
        QXLog::logWarning("CGPIndividualMission: 901 of %d bytes ignored", size);
        return;
    }
    // The global record was not touched when the change was sent, so a refusal has nothing to
    // undo.
    std::weak_ptr<bool> alive = alive_;
    if (sink_) sink_->onGPIndividualFailure(r->iCode, r->szText.c_str());
    if (!alive.expired()) stop();
}

void CGPIndividualMission::Net_SpreaderResult(void* data, int size)
{
    auto r = records::DecodeSpreaderResult(data, bodySize(size));
    if (!r) {
        QXLog::logWarning("CGPIndividualMission: 520 of %d bytes ignored", size);
        return;
    }
    // Only result 0 carries a referrer id to store.
    if (r->iResult == 0) {
        user().dwSpreaderID = r->dwSpreaderID;
        CGlobalUserInfo::Instance()->upPlayerInfo();
    }
    std::weak_ptr<bool> alive = alive_;
    // Refusals come through the success callback too, told apart by the code. Result 3 with
    // cbValue0 0 reaches the sink as code 3; with cbValue0 1 the sink hears nothing, yet the
    // request still ends.
    if (sink_ && (r->iResult == 0 || r->cbValue0 == 0)) sink_->onGPIndividualSuccess(r->iResult, r->szText.c_str());
    if (!alive.expired()) stop();
}

void CGPIndividualMission::Net_GPSResult(void* data, int size)
{
    tagGlobalUserData& u = user();
    // The reply has no fields, so the address comes from the buffer modifyGPS filled at sending.
    // It is stored in GBK.
    PutFixedText(u.szGPS, sizeof u.szGPS, change_.szGPSAddress);
    CGlobalUserInfo::Instance()->upPlayerInfo();
    // The sink is not called here, so no alive check is needed.
    stop();
}

void CGPIndividualMission::Net_IndividualInfo(void* data, int size)
{
    auto info = records::DecodeIndividualInfo(data, bodySize(size));
    if (!info) {
        QXLog::logWarning("CGPIndividualMission: 301 of %d bytes ignored", size);
        return;
    }
    tagGlobalUserData& u = user();
    if (info->dwUserID == u.dwUserID) {
        // A text missing from the reply is empty and must not wipe the one already known.
        if (!info->szIP.empty()) PutFixedText(u.szIP, sizeof u.szIP, info->szIP);
        if (!info->szHeadHttp.empty()) PutFixedText(u.szHeadHttp, sizeof u.szHeadHttp, info->szHeadHttp);
        if (!info->szChannel.empty()) PutFixedText(u.szChannel, sizeof u.szChannel, info->szChannel);
        CGlobalUserInfo::Instance()->upPlayerInfo();
    }
    std::weak_ptr<bool> alive = alive_;
    if (sink_ && info->iChunksTaken > 0) sink_->onGPAccountInfoHttpIP(info->dwUserID, info->szIP, info->szHeadHttp);
    // Two sink calls follow each other, so the check is needed between them as well: reading sink_
    // or mode_ after the first call would touch a destroyed object.
    if (alive.expired()) return;
    if (sink_) sink_->onGPIndividualInfo(mode_);
    if (!alive.expired()) stop();
}
