/*
 * Builds widget trees from XML and hands out copies of them. Skin files become prototypes in
 * skins_, and widget files become a holder node in files_ whose children are the top widgets;
 * Builder turns the elements of both into nodes within limits on count and depth. createFromXml
 * and createWidget then clone the prototypes, bind the named button callbacks and attach the
 * copies to a parent. Skins are copied into a widget file's prototype when it is parsed, so they
 * must be loaded before it: a skin loaded later does not mend a prototype already kept. Callbacks
 * likewise must be registered before the copies are made, or bound afterwards with
 * bindNamedButtons.
 */
#include "kit/ui/WidgetManager.h"

#include <tinyxml2.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/ui/ClippingNode.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneNodeRegistry.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/Widget.h"

using engine::Node;
using engine::RefPtr;
using engine::SceneAttributes;
using engine::SceneNodeRegistry;
using engine::SceneNodeType;
using tinyxml2::XMLElement;

// A null node, no record, or a record of another class counts as no skin. The empty string is
// static because a reference is returned.
const std::string& WidgetUserInfo::skinOf(const Node* node)
{
    static const std::string none;
    auto* info = node ? dynamic_cast<const WidgetUserInfo*>(node->getUserObject()) : nullptr;
    return info ? info->skin() : none;
}

namespace {

// Counts the node itself and its descendants: a panel with two buttons that hold one label each
// gives 1 + 2 + 2 = 5.
size_t countNodes(const Node& n)
{
    size_t c = 1;
    for (const auto& ch : n.getChildren()) c += countNodes(*ch);
    return c;
}

SceneAttributes attributesOf(const XMLElement* e, const std::string& file)
{
    SceneAttributes a(file, e->GetLineNum());
    int count = 0;
    // Counted first, so the list is reserved once at its final size.
    for (const tinyxml2::XMLAttribute* at = e->FirstAttribute(); at; at = at->Next()) ++count;
    a.reserve(count);
    for (const tinyxml2::XMLAttribute* at = e->FirstAttribute(); at; at = at->Next()) a.add(at->Name(), at->Value());
    return a;
}

// The element's leftover attributes join what the node already carries (a skin's values, a nested
// file's); a key given again takes the element's value, so an instance can change one value of its skin.
void keepUserInfo(Node& n, SceneAttributes& a, const std::string& skin)
{
    const engine::SceneUserInfo* old = engine::SceneUserInfo::of(&n);
    std::string file = old ? old->file() : std::string();
    // Taken by name before the leftovers are read, so it goes into the record's own field and not
    // among the values.
    std::string userData = a.str("userData").value_or(old ? old->userData() : std::string());
    engine::SceneUserInfo::Values values = old ? old->values() : engine::SceneUserInfo::Values{};
    // Holds what nobody has asked for so far, so this function must run after the attributes were
    // applied to the node; earlier, positions and the like would land in the user info.
    for (auto& [k, v] : a.untaken()) {
        bool replaced = false;
        for (auto& kv : values) {
            // With a=1, b=2 from the skin and b=3, c=4 on the element, the result is a=1, b=3,
            // c=4.
            if (kv.first == k) {
                kv.second = v;
                replaced = true;
                break;
            }
        }
        if (!replaced) values.emplace_back(k, v);
    }
    // An empty skin argument means no new name: a node that already carries a skin keeps it.
    std::string keptSkin = skin.empty() ? WidgetUserInfo::skinOf(&n) : skin;
    // A node with nothing to remember gets no record at all.
    if (file.empty() && userData.empty() && values.empty() && keptSkin.empty()) return;
    n.setUserObject(engine::make<WidgetUserInfo>(std::move(file), std::move(userData), std::move(values),
                                                 std::move(keptSkin)));
}

// One file being built: its path, the skins it may copy, and the node budget. Copies of skins count
// every node they bring, so skins of skins cannot multiply a small file into millions of nodes.
struct Builder {
    // Both are held by reference, so the caller must keep them alive while the builder is in use.
    const std::string& file;
    const std::function<const Node*(std::string_view)>& skinOf;
    // One total for the whole file, not for each widget.
    size_t nodes = 0;
    // Ends the build: later elements are not built, though what was built before stays.
    bool overBudget = false;
    // Only keeps the log to one line. Siblings at a permitted depth are still built.
    bool tooDeep = false;

    // Charges n nodes before they are made, and must be asked before a create or clone. The charge
    // is all or nothing: with one node left, a skin of five is refused whole. Once refused, later
    // requests fail without another log line.
    bool take(size_t n, int line)
    {
        if (overBudget) return false;
        nodes += n;
        if (nodes <= WidgetManager::kMaxElements) return true;
        overBudget = true;
        engine::log("widgets %s:%d: more than %zu nodes; the rest is left out", file.c_str(), line,
                    WidgetManager::kMaxElements);
        return false;
    }

    // Builds one element with its subtree: <Widget> copies a skin, <ProjectNode> loads another
    // scene file, and other tags go through the node registry. Null means the element was left
    // out, and the caller carries on without it.
    RefPtr<Node> element(const XMLElement* e, int nesting, std::string* typeOut = nullptr)
    {
        if (overBudget) return nullptr;
        if (nesting > WidgetManager::kMaxNesting) {
            if (!tooDeep)
                engine::log("widgets %s:%d: nodes nested more than %d deep; the rest is left out", file.c_str(),
                            e->GetLineNum(), WidgetManager::kMaxNesting);
            tooDeep = true;
            return nullptr;
        }
        SceneAttributes a = attributesOf(e, file);
        const char* tag = e->Name();
        RefPtr<Node> node;
        const SceneNodeType* type = nullptr;
        std::string skin;

        if (std::strcmp(tag, "Widget") == 0) {
            skin = a.str("skin").value_or("");
            const Node* proto = skin.empty() ? nullptr : skinOf(skin);
            if (!proto) {
                // One line per (file, skin), counted with the look-ups, so a scene test sees it.
                engine::SceneLookups::noteMiss(file, "skin:" + skin,
                                               "line " + std::to_string(e->GetLineNum()) + ": no such skin; made a plain Node");
                // Cleared so that the plain node's record does not claim a skin it was not made
                // from.
                skin.clear();
                if (!take(1, e->GetLineNum())) return nullptr;
                node = Node::create();
            } else {
                // The whole size of the skin is charged before cloning, so an oversized copy is
                // never made.
                if (!take(countNodes(*proto), e->GetLineNum())) return nullptr;
                node = proto->clone();
                // Only the common attributes: a type's own appliers reset what the element leaves out.
                if (dynamic_cast<engine::ui::Widget*>(node.get())) SceneNodeRegistry::applyWidget(*node, a);
            }
            // Applied to the copy after cloning, so values on the element can override those of
            // the skin.
            SceneNodeRegistry::applyNode(*node, a);
        } else if (std::strcmp(tag, "ProjectNode") == 0) {
            if (!take(1, e->GetLineNum())) return nullptr;
            std::string nested = a.str("file").value_or("");
            if (nested.empty()) {
                engine::log("widgets %s:%d: <ProjectNode> without file; made a plain Node", file.c_str(),
                            e->GetLineNum());
                node = Node::create();
            } else {
                node = engine::SceneFile::load(nested);
            }
            SceneNodeRegistry::applyNode(*node, a);
            // The record keeps any file name it got from the load, while leftover attributes here
            // are merged over the nested file's values.
            keepUserInfo(*node, a, std::string());
            return node;  // its children are its file's
        } else {
            if (!take(1, e->GetLineNum())) return nullptr;
            std::string typeName = tag;
            // The tag of a skin is always <Skin>, so the type of its top node comes from an
            // attribute, with a plain Node as the default.
            if (std::strcmp(tag, "Skin") == 0) typeName = a.str("type").value_or("Node");
            type = SceneNodeRegistry::instance().find(typeName);
            if (!type) {
                engine::log("widgets %s:%d: unknown node type <%s>; made a plain Node", file.c_str(),
                            e->GetLineNum(), typeName.c_str());
                // Falling back to Node keeps the element's children in the tree instead of
                // dropping the whole branch.
                type = SceneNodeRegistry::instance().find("Node");
                typeName = "Node";
            }
            node = type->create(a);
            if (!node) return nullptr;
            // The order matters: the type's own attributes, then the common ones, then finish,
            // which can count on both having been applied.
            for (auto& f : type->apply) f(*node, a);
            SceneNodeRegistry::applyNode(*node, a);
            if (type->finish) type->finish(*node, a);
            if (typeOut) *typeOut = typeName;
        }
        keepUserInfo(*node, a, skin);
        // For a <Widget> these children join the ones copied from the skin. The type is null in
        // that case, so they are added with plain addChild.
        children(*node, type, e, nesting + 1);
        return node;
    }

    // Builds the child elements of e into node; nesting is the depth of those children, not of
    // node.
    void children(Node& node, const SceneNodeType* type, const XMLElement* e, int nesting)
    {
        // Running over the budget stops the loop, whereas an element nested too deep is skipped
        // and its siblings go on.
        for (const XMLElement* c = e->FirstChildElement(); c && !overBudget; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "Timeline") == 0) {
                engine::log("widgets %s:%d: widget files have no timeline; ignored", file.c_str(), c->GetLineNum());
                continue;
            }
            if (std::strcmp(c->Name(), "Stencil") == 0) {
                auto* clip = dynamic_cast<engine::ClippingNode*>(&node);
                // Only the first element inside <Stencil> is used.
                const XMLElement* s = c->FirstChildElement();
                if (!clip || !s) {
                    engine::log("widgets %s:%d: <Stencil> needs a ClippingNode parent and one node inside; ignored",
                                file.c_str(), c->GetLineNum());
                    continue;
                }
                // The stencil is handed to the clipping node and not added as a child. It counts
                // one level deeper than its siblings because <Stencil> itself takes a level.
                if (RefPtr<Node> stencil = element(s, nesting + 1)) clip->setStencil(stencil);
                continue;
            }
            RefPtr<Node> child = element(c, nesting);
            if (!child) continue;
            // A type with its own addChild decides how the child is attached; otherwise the child
            // goes in with the z order it already has.
            if (type && type->addChild) type->addChild(node, *child);
            else node.addChild(child, child->getLocalZOrder());
        }
    }
};

// Fills out only on success, and logs a failure itself so that callers need not.
bool readText(const std::string& file, std::string& out)
{
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::instance().readFile(file, bytes, false)) {
        engine::log("widgets %s: missing or unreadable", file.c_str());
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Parses and checks the root; one log line naming the file on failure.
// A widget file may also be written as a scene description (<SceneFile> root, whose own attributes
// and timeline do not apply here).
const XMLElement* parseRoot(tinyxml2::XMLDocument& doc, const std::string& file, std::string_view text,
                            const char* rootName, const char* altRoot = nullptr)
{
    // Checked before parsing, so no time or memory goes into a document over the limit.
    if (text.size() > WidgetManager::kMaxBytes) {
        engine::log("widgets %s: %zu bytes, over %zu", file.c_str(), text.size(), WidgetManager::kMaxBytes);
        return nullptr;
    }
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("widgets %s: not XML, line %d: %s", file.c_str(), doc.ErrorLineNum(), doc.ErrorStr());
        return nullptr;
    }
    const XMLElement* root = doc.RootElement();
    if (!root || (std::strcmp(root->Name(), rootName) != 0 && !(altRoot && std::strcmp(root->Name(), altRoot) == 0))) {
        engine::log("widgets %s: root <%s>, not <%s>", file.c_str(), root ? root->Name() : "", rootName);
        return nullptr;
    }
    // The element belongs to doc, so the caller's document must outlive its use.
    return root;
}

}  // namespace

bool WidgetManager::loadSkins(const std::string& file)
{
    std::string text;
    return readText(file, text) && loadSkinsFromText(file, text);
}

// Returns false only for a bad document or root. Skipped elements or an exhausted budget still
// give true, and the skins stored up to then remain.
bool WidgetManager::loadSkinsFromText(const std::string& file, std::string_view text)
{
    tinyxml2::XMLDocument doc;
    const XMLElement* root = parseRoot(doc, file, text, "WidgetSkins");
    if (!root) return false;
    // Reads skins_ at each call, so a skin may build on one from an earlier file or from further
    // up in this one.
    std::function<const Node*(std::string_view)> lookup = [this](std::string_view name) -> const Node* {
        auto it = skins_.find(name);
        return it == skins_.end() ? nullptr : it->second.get();
    };
    Builder b{file, lookup};
    for (const XMLElement* e = root->FirstChildElement(); e && !b.overBudget; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        if (std::strcmp(e->Name(), "Skin") != 0 || !name || !*name) {
            engine::log("widgets %s:%d: <%s> is not a named <Skin>; skipped", file.c_str(), e->GetLineNum(),
                        e->Name());
            continue;
        }
        std::string skin = name;
        RefPtr<Node> proto = b.element(e, 1);
        // A skin cut short by the budget is not null: it is stored with the nodes it has, and then
        // the loop ends.
        if (!proto) continue;
        // The skin's own record names it, so every copy knows the skin it came from.
        SceneAttributes none(file, e->GetLineNum());
        // No attributes are passed, so only the skin name changes in the record; values and user
        // data stay.
        keepUserInfo(*proto, none, skin);
        // Later skins see this one; a skin of the same name seen so far keeps its copies as they are.
        skins_[skin] = proto;
    }
    return true;
}

bool WidgetManager::createFromXml(const std::string& file, Node* parent)
{
    if (!parent) {
        engine::log("widgets %s: no parent node", file.c_str());
        return false;
    }
    // An entry with a null node marks a file that failed before. It gives false without reading
    // again, so a corrected file is picked up only after clear() or a createFromText under its
    // name.
    auto it = files_.find(file);
    if (it == files_.end()) {
        std::string text;
        if (readText(file, text)) return createFromText(file, text, parent);
        it = files_.emplace(file, RefPtr<Node>()).first;  // kept: one line per bad file, not one per build
    }
    return it->second && instantiate(file, *it->second, parent);
}

// Parses the text at every call and replaces the prototype kept under this name; copies made
// earlier are not touched. A null parent only fills the cache, and the result then tells whether
// the document was accepted.
bool WidgetManager::createFromText(const std::string& file, std::string_view text, Node* parent)
{
    tinyxml2::XMLDocument doc;
    RefPtr<Node> holder;
    if (const XMLElement* root = parseRoot(doc, file, text, "Widgets", "SceneFile")) {
        std::function<const Node*(std::string_view)> lookup = [this](std::string_view name) -> const Node* {
            auto it = skins_.find(name);
            return it == skins_.end() ? nullptr : it->second.get();
        };
        holder = Node::create();
        Builder b{file, lookup};
        // The holder only groups the top widgets of the file. It is never put into the caller's
        // tree, which is why instantiate clones its children one by one.
        b.children(*holder, nullptr, root, 1);
    }
    // Stored on failure too, as null, so createFromXml does not parse a bad file again.
    files_[file] = holder;
    if (!parent) return holder != nullptr;
    return holder && instantiate(file, *holder, parent);
}

bool WidgetManager::instantiate(const std::string& file, const Node& prototype, Node* parent)
{
    if (!parent) return false;
    for (const auto& proto : prototype.getChildren()) {
        RefPtr<Node> w = proto->clone();
        // A copy outside its file's tree would report misses as "(code)"; give each top widget the
        // file's name unless it names something else already.
        if (!engine::SceneUserInfo::of(w.get()) || engine::SceneUserInfo::of(w.get())->file().empty()) {
            const engine::SceneUserInfo* old = engine::SceneUserInfo::of(w.get());
            w->setUserObject(engine::make<WidgetUserInfo>(
                file, old ? old->userData() : std::string(), old ? old->values() : engine::SceneUserInfo::Values{},
                WidgetUserInfo::skinOf(w.get())));
        }
        // Uses the callbacks registered at this moment. A name added later reaches this copy only
        // through another bindNamedButtons call.
        bindNamedButtons(w.get());
        parent->addChild(w, w->getLocalZOrder());
    }
    return true;
}

// Copies one skin. With no parent the widget is attached nowhere, and the returned reference is
// what keeps it alive, so the caller has to hold on to it.
RefPtr<Node> WidgetManager::createWidget(std::string_view skin, Node* parent)
{
    auto it = skins_.find(skin);
    if (it == skins_.end()) {
        engine::SceneLookups::noteMiss("(skins)", "skin:" + std::string(skin));
        return nullptr;
    }
    RefPtr<Node> w = it->second->clone();
    bindNamedButtons(w.get());
    if (parent) parent->addChild(w, w->getLocalZOrder());
    return w;
}

bool WidgetManager::hasSkin(std::string_view skin) const { return skins_.find(skin) != skins_.end(); }

void WidgetManager::addButtonCallback(std::string name, ButtonCallback cb)
{
    // An empty name is refused because it would match every unnamed widget in bindNamedButtons.
    if (name.empty() || !cb) return;
    // A name that is already registered gets the new callback for widgets built from now on.
    callbacks_[std::move(name)] = std::move(cb);
}

void WidgetManager::removeButtonCallback(std::string_view name)
{
    if (auto it = callbacks_.find(name); it != callbacks_.end()) callbacks_.erase(it);
}

// Visits root and its descendants and returns how many widgets got a callback. A node that has a
// registered name but is not a Widget is passed over, since it takes no clicks.
size_t WidgetManager::bindNamedButtons(Node* root) const
{
    if (!root || callbacks_.empty()) return 0;
    size_t bound = 0;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) {
            if (auto it = callbacks_.find(n->getName()); it != callbacks_.end()) {
                // A copy of the callback: removing or replacing the name later leaves built widgets as
                // they are.
                ButtonCallback cb = it->second;
                w->addClickEventListener([cb](engine::Ref* sender) {
                    cb(sender, engine::SceneUserInfo::of(dynamic_cast<Node*>(sender)));
                });
                ++bound;
            }
        }
        for (const auto& c : n->getChildren()) stack.push_back(c.get());
    }
    return bound;
}

// Drops the prototypes and registrations only. Widgets already built are clones with their own
// copy of the callback, so they stay as they are; skins, and then files, must be loaded again
// before new ones are built.
void WidgetManager::clear()
{
    skins_.clear();
    files_.clear();
    callbacks_.clear();
}
