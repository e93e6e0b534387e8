// Cost of a screen from a scene description: instantiating a parsed 400-widget description (a
// clone of the prototype, what every load after the first costs), against parsing it afresh.
//
// Target: an instance of the 400-widget description in at most 2 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/SceneReader.h"

namespace {

// Forty panels of ten widgets: buttons, texts, images and check boxes, as a room-creation screen has.
std::string fourHundredWidgets()
{
    std::string xml = "<SceneFile file=\"bench/createRoom.csb\"><Layout name=\"Image_bg\" width=\"1280\" height=\"720\">";
    for (int p = 0; p < 40; ++p) {
        std::string n = std::to_string(p);
        xml += "<Panel name=\"Panel_" + n + "\" x=\"" + std::to_string(p * 10) +
               "\" y=\"20\" width=\"300\" height=\"80\" backgroundColor=\"#202020\" backgroundOpacity=\"120\">";
        for (int i = 0; i < 3; ++i)
            xml += "<CheckBox name=\"CheckBox_" + std::to_string(i) + "\" background=\"cb_bg.png\" cross=\"cb_x.png\" x=\"" +
                   std::to_string(i * 90) + "\" y=\"40\" skin=\"opt\"/>";
        for (int i = 0; i < 3; ++i)
            xml += "<Text name=\"Text_" + std::to_string(i) + "\" text=\"选项" + std::to_string(i) +
                   "\" fontSize=\"24\" textColor=\"#e9deff\" x=\"" + std::to_string(i * 90 + 30) + "\" y=\"40\"/>";
        xml += "<Button name=\"Button_ok\" normal=\"ok.png\" pressed=\"ok_p.png\" text=\"OK\" fontSize=\"26\"/>";
        xml += "<Button name=\"Button_cancel\" normal=\"c.png\" scale9=\"1\" capInsets=\"4 4 4 4\" width=\"80\" height=\"40\"/>";
        xml += "<ImageView name=\"Image_icon\" picture=\"icon.png\" anchorX=\"0.5\" anchorY=\"0.5\"/>";
        xml += "<TextAtlas name=\"AtlasLabel_0\" text=\"123\" picture=\"num.png\" itemWidth=\"25\" itemHeight=\"36\" startChar=\"0\"/>";
        xml += "</Panel>";
    }
    xml += "</Layout></SceneFile>";
    return xml;
}

void BM_InstantiateParsed400(benchmark::State& state)
{
    auto& r = engine::SceneReader::instance();
    r.loadFromText("bench/createRoom.csb", fourHundredWidgets());
    for (auto _ : state) {
        engine::RefPtr<engine::Node> n = r.load("bench/createRoom.csb");
        benchmark::DoNotOptimize(n.get());
    }
    engine::SceneReader::destroyInstance();
}
BENCHMARK(BM_InstantiateParsed400)->Unit(benchmark::kMicrosecond);

void BM_Parse400(benchmark::State& state)
{
    auto& r = engine::SceneReader::instance();
    std::string xml = fourHundredWidgets();
    for (auto _ : state) {
        engine::RefPtr<engine::Node> n = r.loadFromText("bench/createRoom.csb", xml);
        benchmark::DoNotOptimize(n.get());
    }
    engine::SceneReader::destroyInstance();
}
BENCHMARK(BM_Parse400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
