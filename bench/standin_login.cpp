// The stand-in login server under a burst of sign-ins (items: sign-ins a second, each hashing a
// password), and what links held idle cost the loop (loop_cpu: the process's CPU share while idle).
#include "servers/core/Fields.h"
#include "servers/core/PacketServer.h"
#include "servers/core/Store.h"
#include "servers/login/LoginService.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace standin;

// Opens a blocking link to the loopback address. The caller owns the returned descriptor and must
// close it; a refused connection closes it here and gives -1.
int connectTo(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until n packets have come (or the link ends).
void readPackets(int fd, kit::PacketReader& reader, int n)
{
    int seen = 0;
    uint8_t buf[4096];
    // TCP keeps no packet borders: one recv may bring half a packet or several. The count
    // therefore goes up in the reader's callback and not per recv, and the reader belongs to the
    // caller so that it outlives this call.
    while (seen < n) {
        ssize_t got = ::recv(fd, buf, sizeof buf, 0);
        // Zero means the peer closed and a negative value means an error. Either way the caller is
        // not told that fewer than n packets came.
        if (got <= 0) return;
        reader.feed(buf, std::size_t(got), [&](const kit::PacketView&) { ++seen; });
    }
}

// Adds user and system time over all threads of the process, so the server's work is counted along
// with the benchmark's own. For example, 1 s plus 250000 us user and 250000 us system gives 1.5.
double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_SignInBurst(benchmark::State& state)
{
    const int clients = int(state.range(0));
    Store store(":memory:");
    auto login = std::make_shared<LoginService>(store);
    PacketServer server;
    // Port 0 lets the system choose a free port; the returned number is the one the clients must
    // connect to.
    uint16_t port = server.listen("login", "127.0.0.1", 0, login);
    store.createAccount("WeiXinbench", "pw", "b", "", 0, 0);
    server.start();
    std::vector<uint8_t> logon;
    // Built once and sent unchanged by every client, so encoding stays out of the timing. The name
    // and password must match the account created above. The two text fields adjoin: 37 + 33 = 70.
    FieldWriter w(login::kLogonAccountsSize);
    w.u32(0, 1).text(37, 33, "pw").text(70, 32, "WeiXinbench");
    kit::encodePacket(logon, 1, 2, w.data(), w.size());
    std::vector<int> fds;
    std::vector<kit::PacketReader> readers(clients);
    for (int i = 0; i < clients; ++i) fds.push_back(connectTo(port));
    for (auto _ : state) {
        // Every request goes out before any reply is read, so up to 32 sign-ins wait on the server
        // at once. Sending and reading link by link would measure them one after another.
        for (int fd : fds) (void)!::send(fd, logon.data(), logon.size(), 0);
        // Both replies must be drained here, or the next iteration would count a leftover one as
        // its own.
        for (int i = 0; i < clients; ++i) readPackets(fds[i], readers[i], 2);  // 100 and 102
    }
    state.SetItemsProcessed(state.iterations() * clients);
    for (int fd : fds) ::close(fd);
    server.stop();
}
// Wall time is the measure because this thread mostly waits in recv, and its own CPU time would
// miss the server's work.
BENCHMARK(BM_SignInBurst)->Arg(1)->Arg(32)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdleLinks(benchmark::State& state)
{
    const int held = int(state.range(0));
    Store store(":memory:");
    auto login = std::make_shared<LoginService>(store);
    PacketServer server;
    uint16_t port = server.listen("login", "127.0.0.1", 0, login);
    server.start();
    std::vector<int> fds;
    // Failed connections are left out, so the "links" counter can be lower than the number asked
    // for. Read loop_cpu against that counter.
    for (int i = 0; i < held; ++i)
        if (int fd = connectTo(port); fd >= 0) fds.push_back(fd);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double c0 = processCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        // Nothing is sent during the sleep, so the CPU time used across it is the cost of just
        // holding the links. 10 ms of CPU over 200 ms would show as 0.05.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cpu += processCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["loop_cpu"] = wall > 0 ? cpu / wall : 0;
    state.counters["links"] = double(fds.size());
    for (int fd : fds) ::close(fd);
    server.stop();
}
// The iteration count is fixed because each one is a 200 ms sleep: five give about one second of
// observation per argument.
BENCHMARK(BM_IdleLinks)->Arg(100)->Arg(5000)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
