/*
 * Exercises the raw client socket against an echo service, and the shared server list on its own.
 * The socket does not block, so connecting, receiving and noticing the close are each polled
 * through pump() until they happen. The list test runs two updates, each between beginUpdate() and
 * finishUpdate(), and compares what the sink was told.
 */
#include "KitNetFixture.h"

#include "kit/net/PacketCodec.h"
#include "kit/server/CServerListData.h"
#include "kit/server/RZClientScoket.h"

namespace {

class Echo : public standin::Service {
public:
    void onPacket(standin::Link& link, const kit::PacketView& p) override { link.send(p.main, p.sub, p.body, p.size); }
};

}  // namespace

TEST_F(KitNetTest, TheRawSocketConnectsWithoutBlockingAndCarriesPackets)
{
    uint16_t port = server_.listen("echo", "127.0.0.1", 0, std::make_shared<Echo>());
    server_.start();

    RZClientScoket s;
    EXPECT_FALSE(s.ccConnect("", port)) << "a name that does not resolve";
    ASSERT_TRUE(s.ccConnect("127.0.0.1", port));
    s.setKeepAlive();
    // ccConnect() has only started the connection; the socket turning writable is the sign that it
    // is up and can be sent on.
    ASSERT_TRUE(pump([&] { return s.poll().writable; }));

    std::vector<uint8_t> out;
    const char body[] = "ping";
    // sizeof counts the closing zero, so 5 bytes travel and the echoed body can be read as a C
    // string below.
    ASSERT_TRUE(kit::encodePacket(out, 3, 42, body, sizeof body));
    ASSERT_EQ(s.send(out.data(), out.size()), static_cast<long>(out.size()));

    kit::PacketReader reader;
    std::vector<std::string> got;
    uint8_t buf[256];
    ASSERT_TRUE(pump([&] {
        long n = s.recv(buf, sizeof buf);
        // Zero or less means there is nothing to feed in this step. The reader lives outside the
        // lambda, so a packet split over several reads is put together across steps.
        if (n > 0) reader.feed(buf, static_cast<std::size_t>(n), [&](const kit::PacketView& v) {
            got.push_back(std::to_string(v.sub) + ":" + reinterpret_cast<const char*>(v.body));
        });
        return !got.empty();
    }));
    EXPECT_EQ(got, std::vector<std::string>{"42:ping"});

    server_.stop();
    ASSERT_TRUE(pump([&] { return s.recv(buf, sizeof buf) < 0; })) << "the peer's close reads as an error";
}

namespace {

class ListSink : public IServerListDataSink {
public:
    std::vector<std::string> events;
    void OnGameItemInsert(CGameServerItem* i) override { events.push_back("insert " + std::to_string(i->wServerID)); }
    void OnGameItemUpdate(CGameServerItem* i) override { events.push_back("update " + std::to_string(i->wServerID)); }
    void OnGameItemDelete(CGameServerItem* i) override { events.push_back("delete " + std::to_string(i->wServerID)); }
    void OnGameItemFinish() override { events.push_back("finish"); }
};

}  // namespace

TEST_F(KitNetTest, ANewerServerListUpdatesInPlaceAndKeepsDroppedEntriesAddressable)
{
    auto* list = CServerListData::Instance();
    ListSink sink;
    list->setServerListDataSink(&sink);
    list->beginUpdate();
    list->upsert({360, 1, 8, 9001, "127.0.0.1", "a"});
    list->upsert({360, 2, 8, 9002, "127.0.0.1", "b"});
    list->finishUpdate();
    CGameServerItem* held = list->SearchGameServer(2);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(list->SearchGameServerByKind(360, 8)->wServerID, 1);

    // The second update names only server 1. Server 2 is reported as deleted when the update
    // finishes, after the change to server 1 and before "finish".
    list->beginUpdate();
    list->upsert({360, 1, 8, 9011, "127.0.0.1", "a"});
    list->finishUpdate();
    EXPECT_EQ(sink.events, (std::vector<std::string>{"insert 1", "insert 2", "finish", "update 1", "delete 2", "finish"}));
    EXPECT_EQ(list->SearchGameServer(1)->wServerPort, 9011);
    EXPECT_EQ(list->SearchGameServer(2), nullptr);
    EXPECT_EQ(held->wServerPort, 9002) << "the game manager may still hold the dropped entry";
    // Numbers outside the range of a 16-bit id find nothing and do not fail.
    EXPECT_EQ(list->SearchGameServer(-1), nullptr);
    EXPECT_EQ(list->SearchGameServer(70000), nullptr);
}
