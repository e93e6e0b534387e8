// The reply path of a 28 KB web reply (the body taken, its log line, the JSON parse) with the log set
// up as the client sets it up at launch, against a bare RapidJSON parse of the same bytes.
//
// Goal: at most 1.5 times the bare parse; the counter "of_parse" is the ratio.
#include "bench/Ratio.h"
#include "engine/services/HttpRequest.h"
#include "framework/log/FileLogger.h"
#include "framework/web/TWWebReq.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

// A record list as the web service sends it: rooms with their players and scores.
std::string Reply28K()
{
    std::string s = R"({"errcode":0,"errmsg":"","token":"a81f3c0e5d","list":[)";
    for (int i = 0; s.size() < 28 * 1024 - 200; ++i) {
        if (i) s += ',';
        s += R"({"room":)" + std::to_string(100000 + i) + R"(,"kind":)" + std::to_string(300 + i % 16) +
             R"(,"time":"2026-12-27 18:)" + std::to_string(10 + i % 50) + R"(:00","players":[)";
        for (int p = 0; p < 4; ++p)
            s += std::string(p ? "," : "") + R"({"id":)" + std::to_string(5000 + p) + R"(,"name":"玩家)" +
                 std::to_string(p) + R"(","score":)" + std::to_string((i * 7 + p * 13) % 200 - 100) + "}";
        s += "]}";
    }
    return s + "]}";
}

void BM_WebReply28K(benchmark::State& state)
{
    std::string folder = (std::filesystem::temp_directory_path() / "qx-bench-web-XXXXXX").string();
    if (!mkdtemp(folder.data()) || !QX::initLogSystem(folder + "/")) {
        state.SkipWithError("no log folder");
        return;
    }
    const std::string body = Reply28K();
    engine::HttpResponse response;
    response.succeeded = true;
    response.statusCode = 200;
    response.body.assign(body.begin(), body.end());

    QX::TWWebReq* web = QX::TWWebReq::instance();
    const double ratio = benchratio::timeRatio(
        state,
        [&] {
            rapidjson::Document d;
            benchmark::DoNotOptimize(web->parseResByJson(response, d));
        },
        [&] {
            rapidjson::Document d;
            d.Parse(body.data(), body.size());
            benchmark::DoNotOptimize(d.HasParseError());
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
    state.counters["of_parse"] = ratio;
    state.counters["reply_bytes"] = static_cast<double>(body.size());
    QX::TWWebReq::destroyInstance();
    QX::FileLogger::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_WebReply28K)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
