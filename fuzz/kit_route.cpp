// Random packets into the game-server connection's routing, with sinks that read what they get.
// Input: u16 main selector, u16 sub, then the body.

#include "kit/server/CServerItem.h"

#include <cstring>

namespace {

// The first selector is reduced modulo the ten entries, so 17 picks entry 7, which is 200.
const uint16_t kMains[] = {0, 1, 2, 3, 4, 10, 100, 200, 1000, 9};

// One object serves as all four sinks, and its callbacks read what they are handed so that a bad
// pointer or length shows up under a sanitizer.
class Reader : public IServerItemSink, public IStringMessageSink, public IServerPrivateSink, public IClientKernelSink {
public:
    unsigned sum = 0;
    // Reads exactly n bytes; a zero or negative n reads nothing.
    void touch(const void* p, int n)
    {
        auto b = static_cast<const uint8_t*>(p);
        for (int i = 0; i < n; ++i) sum += b[i];
    }
    // Strlen runs until it meets a zero byte, so text without a terminator is read past its end.
    void touch(const char* t) { sum += static_cast<unsigned>(std::strlen(t)); }
    void OnGRLogonSuccess(void* d, int n) override { touch(d, n); }
    void OnGRLogonFailure(int, const char* t) override { touch(t); }
    bool InsertSystemString(const char* t) override { return touch(t), true; }
    bool InsertNormalString(const char* t) override { return touch(t), true; }
    void OnGFServerClose(const char* t) override { touch(t); }
    void OnGRUserEnter(IUserItem* u) override { touch(u->GetNickName().c_str()); }
    bool OnEventGameMessage(int, void* d, int n) override { return touch(d, n), true; }
    bool RevTalk(void* d, int n) override { return touch(d, n), true; }
    bool OnEventSceneMessage(void* d, int n) override { return touch(d, n), true; }
    void OnSocketSubPrivateNotice(void* d, int n) override { touch(d, n); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    static Reader reader;
    static CServerItem item;
    // The initialiser runs once, on the first input of at least four bytes, and the connection
    // then stays wired and keeps its state for later inputs.
    static bool wired = [] {
        item.setServerItemSink(&reader);
        item.setStringMessageSink(&reader);
        item.setServerPrivateSink(&reader);
        item.setClientKernelSink(&reader);
        return true;
    }();
    (void)wired;
    uint16_t sel = 0, sub = 0;
    std::memcpy(&sel, data, 2);
    // Unlike the main code, the sub code is used as it comes, so all 16-bit values can reach the
    // routing.
    std::memcpy(&sub, data + 2, 2);
    kit::PacketView v{kMains[sel % (sizeof kMains / sizeof kMains[0])], sub, data + 4, size - 4};
    item.route(v);
    return 0;
}
