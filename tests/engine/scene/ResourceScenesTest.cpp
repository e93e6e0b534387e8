// Every scene description shipped under resources/ parses, and builds without a log line.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

fs::path resourceRoot()
{
    const char* env = std::getenv("QX_RESOURCES");
    return env && *env ? fs::path(env) : fs::path("resources");
}

// Scene descriptions are the XML files whose root element is <SceneFile>; the other XML under
// resources/ (script strings, widget skins) belongs to other readers.
bool isSceneDescription(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(size_t(in.gcount()));
    return head.find("<SceneFile") != std::string::npos;
}

TEST(ResourceScenesTest, EveryDescriptionParsesCleanly)
{
    fs::path root = resourceRoot();
    if (!fs::is_directory(root)) GTEST_SKIP() << "no resources folder at " << root;
    FileUtils::destroyInstance();
    FileUtils::instance().setResourceRoot(root.string());
    SceneReader::destroyInstance();
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file() || e.path().extension() != ".xml" || !isSceneDescription(e.path())) continue;
        std::string rel = fs::relative(e.path(), root).generic_string();
        std::string scenePath = rel.substr(0, rel.size() - 4);  // the name the code uses
        SCOPED_TRACE(rel);
        ScopedLogCapture log;
        RefPtr<Node> n = SceneReader::instance().load(scenePath);
        EXPECT_TRUE(SceneReader::instance().isValid(scenePath));
        for (const auto& line : log.lines()) ADD_FAILURE() << line;
    }
    SceneReader::destroyInstance();
    FileUtils::destroyInstance();
}

}  // namespace
}  // namespace engine::test
