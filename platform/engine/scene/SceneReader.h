#pragma once

// Scene files: our XML descriptions of the editor's scene files, read from
// "<path the code names>.xml" through FileUtils ("platform/loading/loading.csb" reads
// "platform/loading/loading.csb.xml"; a name that already ends in ".xml" is read as it stands).
//
// Each file is parsed once. The first load is handed the tree built from the parsed document; the
// second builds the file's prototype from the same document (quietly: its faults were logged the
// first time) and then drops the document; every later load is a deep clone of the prototype, so a
// screen of four hundred widgets costs a clone, not a parse. A file that is missing or malformed
// logs one line naming it and loads as an empty node named after the file (that answer is kept too,
// so the line is not repeated; clear() forgets it). Nested files (<ProjectNode file="...">) are
// loaded the same way, up to kMaxDepth deep; a file that includes itself logs and stays empty there.
//
// The format is described in docs/engine.md, "Scene description format". Engine thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/TimelineData.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

namespace engine {

class SceneAttributes;
struct SceneNodeType;

class SceneReader {
public:
    static constexpr int kMaxDepth = 16;                  // nested files
    static constexpr int kMaxNesting = 64;                // elements inside one file (the XML parser stops at 100)
    static constexpr size_t kMaxBytes = 8u << 20;         // one description
    static constexpr size_t kMaxElements = 100000;        // one description, all kinds
    static constexpr int kMaxFrames = 60 * 60 * 10;       // ten minutes of timeline

    static SceneReader& instance();
    static void destroyInstance();

    // A fresh copy of the file's tree; never null.
    RefPtr<Node> load(const std::string& path);
    // A new timeline over the file's key frames, to run on a tree loaded from the same file; never
    // null (a file without a timeline gives an empty one, with a log line).
    RefPtr<ActionTimeline> loadTimeline(const std::string& path);

    // Parses `text` as the description of `path` and keeps it in place of the file (tests, tools).
    RefPtr<Node> loadFromText(const std::string& path, std::string_view text);

    // Whether the last parse of the file succeeded (false for placeholders and unknown paths).
    bool isValid(const std::string& path) const;
    bool isCached(const std::string& path) const { return cache_.count(path) != 0; }
    // Forgets every parsed file (descriptions changed on disk).
    void clear() { cache_.clear(); }
    // Files parsed so far: the cache's witness.
    uint64_t parseCount() const { return parses_; }

    // The description file read for a scene file path.
    static std::string descriptionPath(const std::string& path);

private:
    struct Entry {
        Entry();
        ~Entry();
        // Kept until the prototype is built from it.
        std::unique_ptr<tinyxml2::XMLDocument> doc;
        RefPtr<Node> prototype;
        std::shared_ptr<const TimelineData> timeline;
        bool ok = false;
        bool handedOut = false;  // a tree built from doc went to a caller
        size_t timelineElements = 0;
    };
    struct Build;

    std::shared_ptr<Entry> describe(const std::string& path);
    std::shared_ptr<Entry> parse(const std::string& path, std::string_view text);
    std::shared_ptr<Entry> placeholder(const std::string& path) const;
    // The tree for one user of the file: built for the first, a clone of the prototype after.
    RefPtr<Node> instantiate(const std::string& path);
    RefPtr<Node> buildRoot(const std::string& path, const Entry& e);
    RefPtr<Node> buildElement(Build& b, const tinyxml2::XMLElement* e, int nesting);
    RefPtr<Node> buildProjectNode(Build& b, const tinyxml2::XMLElement* e, SceneAttributes& a);
    void buildChildren(Build& b, Node& node, const SceneNodeType* type, const tinyxml2::XMLElement* e, int nesting);
    std::shared_ptr<TimelineData> parseTimeline(Build& b, const tinyxml2::XMLElement* e);

    std::unordered_map<std::string, std::shared_ptr<Entry>> cache_;
    std::vector<std::string> loading_;  // files being built, outermost first
    uint64_t parses_ = 0;
};

// The short form the client uses.
struct SceneFile {
    static RefPtr<Node> load(const std::string& path) { return SceneReader::instance().load(path); }
    static RefPtr<ActionTimeline> loadTimeline(const std::string& path)
    {
        return SceneReader::instance().loadTimeline(path);
    }
};

}  // namespace engine
