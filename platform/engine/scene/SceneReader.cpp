/*
 * Turns XML scene descriptions into node trees and timelines, with one cache entry per path. A
 * load goes through instantiate to describe, which answers from cache_ or reads and parses the
 * file; then buildRoot, buildChildren and buildElement walk the document recursively. A
 * <ProjectNode> leads back into instantiate for another file, with loading_ as the stack of files
 * under construction that stops cycles and excess depth. The timeline is parsed along with the
 * document, before any node exists, and shares one element budget with the nodes. Faults in a
 * description are logged and mostly answered with an empty or plain node.
 */
#include "engine/scene/SceneReader.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

#include "engine/scene/SceneAttributes.h"
#include "engine/scene/SceneNodeRegistry.h"
#include "engine/scene/SceneUserInfo.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/ClippingNode.h"

namespace engine {

using tinyxml2::XMLElement;

namespace {

std::unique_ptr<SceneReader>& slot()
{
    // Function-local, so it is constructed on first use whatever the order of static
    // initialisation. After destroyInstance empties it, the next instance() makes a new reader
    // with an empty cache, and references taken earlier no longer point at a live object.
    static std::unique_ptr<SceneReader> r;
    return r;
}

// Names compared often: the first letter turns most others away without a call.
bool named(const char* name, const char* want) { return name[0] == want[0] && std::strcmp(name, want) == 0; }

bool endsWith(std::string_view s, std::string_view tail)
{
    // The size test has to come first: with a shorter s the subtraction would wrap around and
    // substr would throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

SceneAttributes attributesOf(const XMLElement* e, const std::string& file)
{
    SceneAttributes a(file, e->GetLineNum());
    for (const tinyxml2::XMLAttribute* at = e->FirstAttribute(); at; at = at->Next()) a.add(at->Name(), at->Value());
    return a;
}

// Has to run after the appliers and finish, because untaken() yields what nobody has read by then.
// The element's own userData replaces an inherited one, while its leftover attributes are appended
// behind the inherited values. With nothing to keep, no record is attached.
void keepUserInfo(Node& n, SceneAttributes& a, std::string file, SceneUserInfo::Values inherited = {},
                  std::string inheritedUserData = {})
{
    std::string userData = a.str("userData").value_or(std::move(inheritedUserData));
    SceneUserInfo::Values values = std::move(inherited);
    for (auto& kv : a.untaken()) values.push_back(std::move(kv));
    if (file.empty() && userData.empty() && values.empty()) return;
    n.setUserObject(make<SceneUserInfo>(std::move(file), std::move(userData), std::move(values)));
}

}  // namespace

// One file being built: its path, and the element budget.
struct SceneReader::Build {
    // The field order matters: buildRoot initialises file, elements and overBudget by position.
    std::string file;
    size_t elements = 0;
    bool overBudget = false;
    bool tooDeep = false;
    // The few element names of one description, each looked up in the registry once.
    std::vector<std::pair<std::string, const SceneNodeType*>> types;

    const SceneNodeType* typeOf(const char* name)
    {
        // A linear scan is enough for the handful of distinct names, and it compares the first
        // letter before calling strcmp.
        for (auto& [n, t] : types)
            if (named(n.c_str(), name)) return t;
        // A null result is remembered as well, so an unknown name costs one registry lookup
        // however often it occurs. The pointer refers into the registry's map, whose elements keep
        // their address when other types are added.
        const SceneNodeType* t = SceneNodeRegistry::instance().find(name);
        types.emplace_back(name, t);
        return t;
    }

    bool take(const XMLElement* e)
    {
        // Element number 100000 still passes and number 100001 is refused. The counter goes on
        // rising with later refusals, but overBudget keeps the message to one.
        if (++elements <= kMaxElements) return true;
        if (!overBudget)
            engine::log("scene %s:%d: more than %zu elements; the rest is left out", file.c_str(), e->GetLineNum(),
                        kMaxElements);
        overBudget = true;
        return false;
    }
};

SceneReader& SceneReader::instance()
{
    auto& r = slot();
    if (!r) r.reset(new SceneReader());
    return *r;
}

void SceneReader::destroyInstance() { slot().reset(); }

std::string SceneReader::descriptionPath(const std::string& path)
{
    return endsWith(path, ".xml") ? path : path + ".xml";
}

// Defined here because the header only forward-declares XMLDocument, and destroying the unique_ptr
// to it needs the complete type.
SceneReader::Entry::Entry() = default;
SceneReader::Entry::~Entry() = default;

RefPtr<Node> SceneReader::load(const std::string& path) { return instantiate(path); }

RefPtr<ActionTimeline> SceneReader::loadTimeline(const std::string& path)
{
    std::shared_ptr<const Entry> e = describe(path);
    // With ok false the placeholder has already logged its reason, so only a readable file without
    // a timeline is reported here.
    if (!e->timeline && e->ok) engine::log("timeline %s: the description has no <Timeline>", path.c_str());
    return ActionTimeline::create(e->timeline, path);
}

RefPtr<Node> SceneReader::loadFromText(const std::string& path, std::string_view text)
{
    cache_.erase(path);
    // parse does not touch the cache, so the entry is stored here; instantiate then finds it under
    // this path and the disk is not read.
    cache_[path] = parse(path, text);
    return instantiate(path);
}

RefPtr<Node> SceneReader::instantiate(const std::string& path)
{
    // Held here: a nested file built below may grow the cache.
    std::shared_ptr<Entry> e = describe(path);
    // Placeholders leave here on their very first load: they have a prototype from the start and
    // no document to build from.
    if (e->prototype) return e->prototype->clone();
    if (!e->handedOut) {
        // The first user gets the tree itself; the document stays for a second user.
        e->handedOut = true;
        // Pushed before building and popped after, so that buildProjectNode sees this file as open
        // while its children are made. Without the entry a file that includes itself would recurse
        // without end, since each inner load would find no prototype yet and build again.
        loading_.push_back(path);
        RefPtr<Node> tree = buildRoot(path, *e);
        loading_.pop_back();
        return tree;
    }
    {
        // The quiet lasts to the closing brace and so also covers nested files that are built on
        // the way.
        ScopedLogQuiet quiet;
        loading_.push_back(path);
        e->prototype = buildRoot(path, *e);
        loading_.pop_back();
    }
    // Nothing reads the document after this: the timeline was taken out in parse, and the
    // prototype check above keeps later loads away from buildRoot.
    e->doc.reset();
    // The second user gets a clone too, so no caller can alter the tree that later copies are made
    // from.
    return e->prototype->clone();
}

bool SceneReader::isValid(const std::string& path) const
{
    // Only consults the cache; a path that was not loaded before is not read for the answer.
    auto it = cache_.find(path);
    return it != cache_.end() && it->second->ok;
}

std::shared_ptr<SceneReader::Entry> SceneReader::placeholder(const std::string& path) const
{
    // Leaves doc null and ok false. Setting the prototype is what makes instantiate clone this
    // entry and not call buildRoot, which needs a document.
    auto e = std::make_shared<Entry>();
    e->prototype = Node::create();
    e->prototype->setName(path);
    // Lookups in the placeholder name the file, so a scene test sees every name it lacks.
    e->prototype->setUserObject(make<SceneUserInfo>(path, std::string(), SceneUserInfo::Values{}));
    return e;
}

std::shared_ptr<SceneReader::Entry> SceneReader::describe(const std::string& path)
{
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;

    std::shared_ptr<Entry> entry;
    std::string desc = descriptionPath(path);
    std::vector<uint8_t> bytes;
    if (!FileUtils::instance().readFile(desc, bytes, false)) {
        engine::log("scene %s: no description %s (missing or unreadable); loaded empty", path.c_str(), desc.c_str());
        entry = placeholder(path);
    } else if (bytes.size() > kMaxBytes) {
        engine::log("scene %s: description %s is %zu bytes, over %zu; loaded empty", path.c_str(), desc.c_str(),
                    bytes.size(), kMaxBytes);
        entry = placeholder(path);
    } else {
        // The view only has to last for this call, because tinyxml2 copies the text into a buffer
        // of its own; bytes may then go out of scope.
        entry = parse(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Placeholders are kept too: one log line per file, not one per load.
    cache_[path] = entry;
    return entry;
}

std::shared_ptr<SceneReader::Entry> SceneReader::parse(const std::string& path, std::string_view text)
{
    // Counted before the size check, so an oversized text from loadFromText counts, whereas a file
    // that describe turns down never gets here.
    ++parses_;
    std::string desc = descriptionPath(path);
    if (text.size() > kMaxBytes) {
        engine::log("scene %s: description %s is %zu bytes, over %zu; loaded empty", path.c_str(), desc.c_str(),
                    text.size(), kMaxBytes);
        return placeholder(path);
    }
    auto doc = std::make_unique<tinyxml2::XMLDocument>();
    // The length is passed because the view need not end in a null character. Empty text is an
    // error to tinyxml2 and so ends as a placeholder too.
    if (doc->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("scene %s: malformed description %s, line %d: %s; loaded empty", path.c_str(), desc.c_str(),
                    doc->ErrorLineNum(), doc->ErrorStr());
        return placeholder(path);
    }
    const XMLElement* root = doc->RootElement();
    if (!root || std::strcmp(root->Name(), "SceneFile") != 0) {
        engine::log("scene %s: description %s has root <%s>, not <SceneFile>; loaded empty", path.c_str(),
                    desc.c_str(), root ? root->Name() : "");
        return placeholder(path);
    }

    Build b{path};
    auto entry = std::make_shared<Entry>();
    // Only direct children of the root are searched. The timeline is read now, not with the nodes,
    // so loadTimeline works without a tree being built and after the document is gone.
    for (const XMLElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (std::strcmp(c->Name(), "Timeline") != 0) continue;
        // parseTimeline always returns an object, even for an empty element, so a non-null pointer
        // reliably means that the first <Timeline> was seen.
        if (entry->timeline) {
            engine::log("scene %s:%d: a second <Timeline>; ignored", path.c_str(), c->GetLineNum());
            continue;
        }
        entry->timeline = parseTimeline(b, c);
    }
    entry->doc = std::move(doc);
    // buildRoot starts its count from here: a timeline of 40 elements leaves 99960 for the nodes.
    // If the timeline alone ran over, the budget starts as spent and the message is not repeated.
    entry->timelineElements = b.elements;
    entry->ok = true;
    return entry;
}

// Runs up to twice per entry, for the first user's tree and for the prototype, and needs the
// document each time. The root element itself is not charged to the budget.
RefPtr<Node> SceneReader::buildRoot(const std::string& path, const Entry& e)
{
    const XMLElement* root = e.doc->RootElement();
    // One budget for the whole description: the timeline took its share when it was parsed.
    Build b{path, e.timelineElements, e.timelineElements > kMaxElements};
    SceneAttributes a = attributesOf(root, path);
    // The result is dropped on purpose: reading the attribute marks it as taken, and otherwise
    // keepUserInfo would store it among the root's values.
    a.str("file");  // the name the description gives itself; documentation only
    std::string typeName = a.str("type").value_or("Node");
    const SceneNodeType* type = SceneNodeRegistry::instance().find(typeName);
    if (!type) {
        engine::log("scene %s:%d: unknown root type %s; made a plain Node", path.c_str(), root->GetLineNum(),
                    typeName.c_str());
        type = SceneNodeRegistry::instance().find("Node");
    }
    RefPtr<Node> node = type->create(a);
    // Set before the appliers, so that a name given in the description replaces the path.
    node->setName(path);
    for (auto& f : type->apply) f(*node, a);
    SceneNodeRegistry::applyNode(*node, a);
    if (type->finish) type->finish(*node, a);
    keepUserInfo(*node, a, path);
    // Children come last, when the parent's own attributes are in place. Nesting 1 marks the
    // elements directly under the root.
    buildChildren(b, *node, type, root, 1);
    return node;
}

void SceneReader::buildChildren(Build& b, Node& node, const SceneNodeType* type, const XMLElement* e, int nesting)
{
    // Room is reserved only when children are added to this node directly; a type with its own
    // addChild may put them elsewhere. The count includes <Timeline> and <Stencil>, so it can be
    // slightly high.
    if (!(type && type->addChild)) {
        size_t count = 0;
        for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) ++count;
        if (count) node.reserveChildren(count);
    }
    for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const char* name = c->Name();
        if (named(name, "Timeline")) {
            // At nesting 1 the element is the one parse has already dealt with, so it is passed
            // over silently.
            if (nesting > 1) engine::log("scene %s:%d: <Timeline> belongs under <SceneFile>; ignored", b.file.c_str(),
                                         c->GetLineNum());
            continue;
        }
        if (named(name, "Stencil")) {
            auto* clip = dynamic_cast<ClippingNode*>(&node);
            const XMLElement* s = c->FirstChildElement();
            if (!clip || !s) {
                engine::log("scene %s:%d: <Stencil> needs a ClippingNode parent and one node inside; ignored",
                            b.file.c_str(), c->GetLineNum());
                continue;
            }
            // Built one level deeper, since <Stencil> is itself a level in the document. Only its
            // first element is used, and the result becomes the clip's stencil, not a child.
            if (RefPtr<Node> stencil = buildElement(b, s, nesting + 1)) clip->setStencil(stencil);
            continue;
        }
        RefPtr<Node> child = buildElement(b, c, nesting);
        if (!child) {
            // Once the budget is spent no sibling can succeed either, so the loop stops. Null for
            // another reason, such as excess depth, drops just this child.
            if (b.overBudget) return;
            continue;
        }
        // The parent's type decides where children go (a scroll view's inner container, a list's items).
        if (type && type->addChild) type->addChild(node, *child);
        else node.addChild(child, child->getLocalZOrder());
    }
}

RefPtr<Node> SceneReader::buildElement(Build& b, const XMLElement* e, int nesting)
{
    // Charged before the depth check, so an element that is refused as too deep still uses up
    // budget.
    if (!b.take(e)) return nullptr;
    // Level 64 is still built; its children arrive with nesting 65 and are left out, with one
    // message per build.
    if (nesting > kMaxNesting) {
        if (!b.tooDeep)
            engine::log("scene %s:%d: nodes nested more than %d deep; the rest is left out", b.file.c_str(),
                        e->GetLineNum(), kMaxNesting);
        b.tooDeep = true;
        return nullptr;
    }
    SceneAttributes a = attributesOf(e, b.file);
    if (named(e->Name(), "ProjectNode")) return buildProjectNode(b, e, a);

    const SceneNodeType* type = b.typeOf(e->Name());
    if (!type) {
        engine::log("scene %s:%d: unknown node type <%s>; made a plain Node", b.file.c_str(), e->GetLineNum(),
                    e->Name());
        type = SceneNodeRegistry::instance().find("Node");
    }
    RefPtr<Node> node = type->create(a);
    // Dropping the node drops its whole subtree, as the children are only visited further down.
    if (!node) return nullptr;
    for (auto& f : type->apply) f(*node, a);
    SceneNodeRegistry::applyNode(*node, a);
    if (type->finish) type->finish(*node, a);
    // The file is left empty because only the roots of files carry a path.
    keepUserInfo(*node, a, std::string());
    buildChildren(b, *node, type, e, nesting + 1);
    return node;
}

RefPtr<Node> SceneReader::buildProjectNode(Build& b, const XMLElement* e, SceneAttributes& a)
{
    std::string file = a.str("file").value_or("");
    RefPtr<Node> node;
    std::string nestedFile;
    SceneUserInfo::Values inherited;
    std::string inheritedUserData;
    if (file.empty()) {
        engine::log("scene %s:%d: <ProjectNode> without file; made a plain Node", b.file.c_str(), e->GetLineNum());
        node = Node::create();
    } else if (std::find(loading_.begin(), loading_.end(), file) != loading_.end()) {
        // Spells out the route for the log: with a open, b inside it and a requested again, it
        // reads "a -> b -> a".
        std::string chain;
        for (auto& f : loading_) chain += f + " -> ";
        chain += file;
        engine::log("scene %s:%d: %s includes itself (%s); left empty", b.file.c_str(), e->GetLineNum(), file.c_str(),
                    chain.c_str());
        node = Node::create();
        nestedFile = file;
    } else if (loading_.size() >= size_t(kMaxDepth)) {
        // The outermost file counts as one, so with 16 files open the seventeenth is left empty.
        engine::log("scene %s:%d: scene files nested more than %d deep at %s; left empty", b.file.c_str(),
                    e->GetLineNum(), kMaxDepth, file.c_str());
        node = Node::create();
        nestedFile = file;
    } else {
        node = instantiate(file);
        nestedFile = file;
        // The nested root's record is copied, not extended, because clones share it. The copy must
        // also be made before keepUserInfo puts a new record in its place.
        if (const SceneUserInfo* info = SceneUserInfo::of(node)) {
            inherited = info->values();
            inheritedUserData = info->userData();
        }
    }
    if (e->FirstChildElement())
        engine::log("scene %s:%d: children of a <ProjectNode> belong in its own file; ignored", b.file.c_str(),
                    e->GetLineNum());
    // Runs on the finished nested root, so the placing element's common attributes override those
    // from the nested file. No type applier runs here; attributes that applyNode does not take end
    // up in the user values.
    SceneNodeRegistry::applyNode(*node, a);
    keepUserInfo(*node, a, nestedFile, std::move(inherited), std::move(inheritedUserData));
    return node;
}

namespace {

// An unknown name gives nullopt, which makes parseTimeline ignore the whole track.
std::optional<TimelineProperty> propertyOf(std::string_view s)
{
    if (s == "position") return TimelineProperty::Position;
    if (s == "scale") return TimelineProperty::Scale;
    if (s == "rotation") return TimelineProperty::Rotation;
    if (s == "opacity") return TimelineProperty::Opacity;
    if (s == "visible") return TimelineProperty::Visible;
    if (s == "color") return TimelineProperty::Color;
    if (s == "texture") return TimelineProperty::Texture;
    return std::nullopt;
}

// An unknown name gives nullopt; the key is then kept and only its ease is left at the default.
std::optional<TimelineEase> easeOf(std::string_view s)
{
    if (s == "linear") return TimelineEase::Linear;
    if (s == "sineIn") return TimelineEase::SineIn;
    if (s == "sineOut") return TimelineEase::SineOut;
    if (s == "sineInOut") return TimelineEase::SineInOut;
    if (s == "quadIn") return TimelineEase::QuadIn;
    if (s == "quadOut") return TimelineEase::QuadOut;
    if (s == "quadInOut") return TimelineEase::QuadInOut;
    return std::nullopt;
}

// Reads a key's value for the track's property; false when it does not parse.
bool keyValue(TimelineProperty p, SceneAttributes& a, TimelineKey& k)
{
    switch (p) {
    case TimelineProperty::Position:
        if (auto v = a.pair("value")) {
            k.v[0] = v->x;
            k.v[1] = v->y;
            return true;
        }
        return false;
    case TimelineProperty::Scale: {
        // One number sets both axes and two set them apart: "1.5" gives 1.5, 1.5 and "2 0.5" gives
        // 2, 0.5. Trying the single number first relies on number() refusing a text that holds
        // two.
        auto s = a.str("value").value_or("");
        if (auto one = sceneparse::number(s)) {
            k.v[0] = k.v[1] = *one;
            return true;
        }
        if (auto two = sceneparse::pair(s)) {
            k.v[0] = two->x;
            k.v[1] = two->y;
            return true;
        }
        return false;
    }
    case TimelineProperty::Rotation:
    case TimelineProperty::Opacity:
        if (auto v = a.number("value")) {
            k.v[0] = *v;
            return true;
        }
        return false;
    case TimelineProperty::Visible:
        if (auto v = a.flag("value")) {
            k.v[0] = *v ? 1.0f : 0.0f;
            // Visibility has no in-between values. This runs after the key's tween attribute was
            // read, so it overrides tween="true"; texture keys do the same.
            k.tween = false;
            return true;
        }
        return false;
    case TimelineProperty::Color:
        if (auto c = a.color("value")) {
            k.v[0] = c->r;
            k.v[1] = c->g;
            k.v[2] = c->b;
            return true;
        }
        return false;
    case TimelineProperty::Texture:
        // When both attributes are present spriteFrame wins, and plist records which of the two
        // the name came from.
        if (auto f = a.str("spriteFrame")) {
            k.picture = *f;
            k.plist = true;
        } else if (auto p = a.str("picture")) {
            k.picture = *p;
        } else {
            return false;
        }
        k.tween = false;
        return true;
    }
    return false;
}

}  // namespace

// Skips faulty parts one by one and returns a non-null object even if nothing usable is left. Only
// <Animation>, <Event>, <Track> and <Key> elements that are visited get charged, along with
// unknown ones; the <Timeline> itself is not.
std::shared_ptr<TimelineData> SceneReader::parseTimeline(Build& b, const XMLElement* e)
{
    const char* f = b.file.c_str();
    auto t = std::make_shared<TimelineData>();
    SceneAttributes ta = attributesOf(e, b.file);
    // Without a duration the only valid frame is 0, so later keys and events are refused.
    int duration = ta.integer("duration").value_or(0);
    if (duration < 0 || duration > kMaxFrames) {
        engine::log("scene %s:%d: timeline duration %d out of 0..%d; clamped", f, e->GetLineNum(), duration, kMaxFrames);
        duration = std::clamp(duration, 0, kMaxFrames);
    }
    t->duration = duration;
    float speed = ta.number("speed").value_or(1);
    // Zero, negative, over 100 and NaN all fail the test and silently become 1.
    t->speed = speed > 0 && speed <= 100 ? speed : 1;

    auto frameIn = [&](SceneAttributes& a, const char* attr, const XMLElement* el) -> std::optional<int> {
        auto v = a.integer(attr);
        // Both ends are valid: a duration of 120 accepts frames 0 to 120. The duration used is the
        // clamped one, so this must stay below the clamp.
        if (!v || *v < 0 || *v > duration) {
            engine::log("scene %s:%d: %s missing or outside 0..%d; ignored", f, el->GetLineNum(), attr, duration);
            return std::nullopt;
        }
        return v;
    };

    for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (!b.take(c)) break;
        SceneAttributes a = attributesOf(c, b.file);
        std::string_view kind = c->Name();
        if (kind == "Animation") {
            auto name = a.str("name");
            auto s = frameIn(a, "start", c);
            auto en = frameIn(a, "end", c);
            // Tested only after both frames were read, so an element with two bad frames has both
            // logged.
            if (!name || !s || !en) continue;
            // Equal frames pass: an animation may cover a single frame.
            if (*en < *s) {
                engine::log("scene %s:%d: animation %s ends before it starts; ignored", f, c->GetLineNum(),
                            name->c_str());
                continue;
            }
            t->animations.push_back({*name, *s, *en});
        } else if (kind == "Event") {
            auto name = a.str("name");
            auto fr = frameIn(a, "frame", c);
            if (!name || !fr) continue;
            t->events.push_back({*fr, *name});
        } else if (kind == "Track") {
            TimelineTrack track;
            track.node = a.str("node").value_or("");
            track.tag = a.integer("tag").value_or(-1);
            auto prop = propertyOf(a.str("property").value_or(""));
            if (!prop || (track.node.empty() && !a.has("tag"))) {
                engine::log("scene %s:%d: a <Track> needs node (or tag) and a known property; ignored", f,
                            c->GetLineNum());
                continue;
            }
            track.property = *prop;
            for (const XMLElement* k = c->FirstChildElement("Key"); k; k = k->NextSiblingElement("Key")) {
                // Leaves only the key loop. The keys read so far are still sorted and kept, and
                // the outer loop ends at its next take.
                if (!b.take(k)) break;
                SceneAttributes ka = attributesOf(k, b.file);
                TimelineKey key;
                auto fr = frameIn(ka, "frame", k);
                if (!fr) continue;
                key.frame = *fr;
                if (auto tw = ka.flag("tween")) key.tween = *tw;
                if (auto es = ka.str("ease")) {
                    if (auto ease = easeOf(*es)) key.ease = *ease;
                    else engine::log("scene %s:%d: unknown ease %s; linear", f, k->GetLineNum(), es->c_str());
                }
                if (!keyValue(track.property, ka, key)) {
                    engine::log("scene %s:%d: key frame without a usable value; ignored", f, k->GetLineNum());
                    continue;
                }
                track.keys.push_back(std::move(key));
            }
            // One key per frame, in order: a later key for the same frame wins.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const TimelineKey& x, const TimelineKey& y) { return x.frame < y.frame; });
            // The sort must be stable, since it keeps equal frames in file order. Keys for frames
            // 10, 0, 10 become 0, 10, 10, and the last one, which came later in the file,
            // overwrites its neighbour.
            std::vector<TimelineKey> unique;
            for (auto& k : track.keys) {
                if (!unique.empty() && unique.back().frame == k.frame) unique.back() = std::move(k);
                else unique.push_back(std::move(k));
            }
            track.keys = std::move(unique);
            // Tracks without a usable key are dropped, so each stored track has at least one.
            if (!track.keys.empty()) t->tracks.push_back(std::move(track));
        } else {
            engine::log("scene %s:%d: unknown timeline element <%s>; ignored", f, c->GetLineNum(), c->Name());
        }
    }
    // Events on the same frame are all kept, unlike keys, and stay in file order.
    std::stable_sort(t->events.begin(), t->events.end(),
                     [](const TimelineEvent& x, const TimelineEvent& y) { return x.frame < y.frame; });
    return t;
}

}  // namespace engine
