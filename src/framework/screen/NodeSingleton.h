#pragma once

// Process-wide instance of a display node. The constructor registers the instance and the destructor
// clears it, so the pointer is never left dangling when the tree that owns the node lets it go.
//
// Instance() builds a missing instance itself (the screen manager's HideAll reaches screens that may
// not exist yet). The new node is handed to the adopter, the screen manager's root; with no adopter
// set it is kept here until releaseKept(), so it is never freed under its caller.

#include <functional>

#include "engine/core/Node.h"

namespace QX {

namespace nodesingleton {
// Where Instance() puts a node it had to build: (node, z-order). Empty: kept by the singleton.
void setAdopter(std::function<void(engine::Node*, int)> adopter);
bool adopt(engine::Node* node, int z);
}  // namespace nodesingleton

template <class T>
class NodeSingleton {
public:
    static T* Instance()
    {
        if (!slot()) {
            engine::RefPtr<T> made = engine::make<T>();
            if (!nodesingleton::adopt(made.get(), 0)) held() = made;
        }
        return static_cast<T*>(slot());
    }
    static bool hasInstance() { return slot() != nullptr; }
    // Drops a node Instance() kept for want of an adopter.
    static void releaseKept() { held().reset(); }

protected:
    // The base pointer is kept, not T*: T is not yet built while this runs (nor any longer in ~).
    NodeSingleton() { slot() = this; }
    ~NodeSingleton()
    {
        if (slot() == this) slot() = nullptr;
    }

private:
    static NodeSingleton*& slot()
    {
        static NodeSingleton* instance = nullptr;
        return instance;
    }
    static engine::RefPtr<T>& held()
    {
        static engine::RefPtr<T> keep;
        return keep;
    }
};

}  // namespace QX
