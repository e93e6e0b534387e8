#pragma once

// Every look-up the client makes in a tree loaded from a scene file goes through here, so that a name
// the description lacks is seen: the first miss of a (file, name) logs
//     scene <file>: no child <name>
// and every miss is counted. Scene tests read missCount() and fail on any miss.
//
// The file is found from the node the look-up starts at: the nearest node at or above it that is the
// root of a loaded file (nested files name themselves). Trees built in code have no file and are
// reported as "(code)".
//
// Engine thread only, like the nodes themselves.

#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class SceneLookups {
public:
    struct Miss {
        std::string file;
        std::string name;
        size_t count = 0;
    };

    // A direct child by name.
    static Node* child(const Node* parent, std::string_view name);
    // "a/b/c": a direct child by name at each step; the miss names the whole path.
    static Node* childByPath(const Node* parent, std::string_view path);
    // Depth first below the node, children in order of addition.
    static Node* descendant(const Node* parent, std::string_view name);
    static Node* childByTag(const Node* parent, int tag);

    // The same, of a given type; a node of another type counts as a miss ("... is a Sprite, not a
    // Button").
    template <class T>
    static T* child(const Node* parent, std::string_view name)
    {
        return typed<T>(parent, name, child(parent, name));
    }
    template <class T>
    static T* childByPath(const Node* parent, std::string_view path)
    {
        return typed<T>(parent, path, childByPath(parent, path));
    }
    template <class T>
    static T* descendant(const Node* parent, std::string_view name)
    {
        return typed<T>(parent, name, descendant(parent, name));
    }

    // The scene file a node belongs to; "" for trees built in code.
    static std::string fileOf(const Node* node);

    // Records a miss; also used by timelines for tracks whose node is absent.
    static void noteMiss(const std::string& file, std::string_view name, std::string_view why = {});
    static size_t missCount();
    // In order of first miss, one entry per (file, name).
    static std::vector<Miss> misses();
    // Forgets the misses, so the next miss of a name logs again.
    static void resetMisses();

private:
    static void noteWrongType(const Node* parent, std::string_view name, const Node* found, const char* wanted);
    template <class T>
    static T* typed(const Node* parent, std::string_view name, Node* found)
    {
        if (!found) return nullptr;
        if (T* t = dynamic_cast<T*>(found)) return t;
        noteWrongType(parent, name, found, typeid(T).name());
        return nullptr;
    }
};

}  // namespace engine
