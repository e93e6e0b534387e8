// Cost of a screen from a scene description: instantiating a parsed 400-widget description (a
// clone of the prototype, what every load after the first costs), against parsing it afresh.
//
// Target: an instance of the 400-widget description in at most 2 ms.
//
// Also reading the 64 KB room-creation panel's description (parsed into its prototype tree) against
// a bare tinyxml2 parse of the same text that visits every element and attribute. Goal: at most 1.5
// times the bare parse; the counter "of_parse" is the ratio.

#include <benchmark/benchmark.h>

#include <tinyxml2.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/Ratio.h"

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

// What any reader of the description must do at least: parse it and look at every attribute.
std::size_t BareParseAndWalk(const std::string& text)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return 0;
    std::size_t seen = 0;
    const tinyxml2::XMLNode* n = doc.FirstChildElement();
    while (n) {
        if (const tinyxml2::XMLElement* e = n->ToElement())
            for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                seen += std::char_traits<char>::length(a->Name()) + std::char_traits<char>::length(a->Value());
        if (n->FirstChild()) {
            n = n->FirstChild();
            continue;
        }
        while (n && !n->NextSibling()) n = n->Parent();
        if (n) n = n->NextSibling();
    }
    return seen;
}

void BM_ReadCreationPanel64K(benchmark::State& state)
{
    const char* env = std::getenv("QX_RESOURCES");
    const std::string root = env && *env ? env : "resources";
    std::ifstream in(root + "/platform/ExitUi/createRoom.csb.xml", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() < 60 * 1024 || BareParseAndWalk(text) == 0) {
        state.SkipWithError("no creation panel description (run from the project folder)");
        return;
    }
    auto& r = engine::SceneReader::instance();
    const double ratio = benchratio::timeRatio(
        state,
        [&] {
            engine::RefPtr<engine::Node> n = r.loadFromText("bench/createRoom64K.csb", text);
            benchmark::DoNotOptimize(n.get());
        },
        [&] { benchmark::DoNotOptimize(BareParseAndWalk(text)); });
    state.counters["of_parse"] = ratio;
    state.counters["bytes"] = static_cast<double>(text.size());
    engine::SceneReader::destroyInstance();
}
BENCHMARK(BM_ReadCreationPanel64K)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
