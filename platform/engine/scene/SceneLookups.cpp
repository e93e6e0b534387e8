/*
 * Runs name, path and tag look-ups on nodes and records each one that finds nothing. The look-up
 * functions differ in the Node call they make; a null result goes to noteMiss, which keeps one
 * entry per file and name, counts repeats and logs only new entries. All of them share one book
 * that has no lock, so calls must stay on a single thread.
 */
#include "engine/scene/SceneLookups.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/scene/SceneUserInfo.h"
#include "engine/services/Log.h"

namespace engine {

namespace {

struct MissBook {
    std::vector<SceneLookups::Miss> list;
    size_t count = 0;
};

// Built on first use, so a look-up made while other static objects are still being set up finds it
// ready.
MissBook& book()
{
    static MissBook b;
    return b;
}

std::string shownFile(const Node* node)
{
    std::string f = SceneLookups::fileOf(node);
    return f.empty() ? std::string("(code)") : f;
}

std::string demangled(const char* name)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

}  // namespace

std::string SceneLookups::fileOf(const Node* node)
{
    // The nearest ancestor wins, so a node inside a nested file reports that file. User info with
    // an empty file name is passed over and the climb goes on.
    for (const Node* n = node; n; n = n->getParent()) {
        const SceneUserInfo* info = SceneUserInfo::of(n);
        if (info && !info->file().empty()) return info->file();
    }
    return {};
}

void SceneLookups::noteMiss(const std::string& file, std::string_view name, std::string_view why)
{
    MissBook& b = book();
    ++b.count;
    // The reason is not part of the key: a name first missed as absent and later as the wrong type
    // raises the entry's count but logs only the first time.
    for (auto& m : b.list) {
        if (m.file == file && m.name == name) {
            ++m.count;
            return;
        }
    }
    b.list.push_back({file, std::string(name), 1});
    if (why.empty())
        engine::log("scene %s: no child %.*s", file.c_str(), int(name.size()), name.data());
    else
        engine::log("scene %s: no child %.*s (%.*s)", file.c_str(), int(name.size()), name.data(), int(why.size()),
                    why.data());
}

size_t SceneLookups::missCount() { return book().count; }

std::vector<SceneLookups::Miss> SceneLookups::misses() { return book().list; }

void SceneLookups::resetMisses()
{
    book().list.clear();
    book().count = 0;
}

Node* SceneLookups::child(const Node* parent, std::string_view name)
{
    Node* n = parent ? parent->getChildByName(name) : nullptr;
    if (!n) noteMiss(shownFile(parent), name, parent ? std::string_view() : "null parent");
    return n;
}

Node* SceneLookups::childByPath(const Node* parent, std::string_view path)
{
    Node* n = parent ? parent->getChildByPath(path) : nullptr;
    if (!n) noteMiss(shownFile(parent), path, parent ? std::string_view() : "null parent");
    return n;
}

Node* SceneLookups::descendant(const Node* parent, std::string_view name)
{
    Node* n = parent ? parent->findChildRecursive(name) : nullptr;
    if (!n) noteMiss(shownFile(parent), name, parent ? std::string_view() : "null parent");
    return n;
}

Node* SceneLookups::childByTag(const Node* parent, int tag)
{
    Node* n = parent ? parent->getChildByTag(tag) : nullptr;
    if (!n) noteMiss(shownFile(parent), "tag " + std::to_string(tag), parent ? std::string_view() : "null parent");
    return n;
}

// Needs a non-null found, which typed() has checked. The untyped look-up succeeded before this, so
// the miss is counted once.
void SceneLookups::noteWrongType(const Node* parent, std::string_view name, const Node* found, const char* wanted)
{
    std::string why = std::string("is a ") + found->typeName() + ", not a " + demangled(wanted);
    noteMiss(shownFile(parent), name, why);
}

}  // namespace engine
