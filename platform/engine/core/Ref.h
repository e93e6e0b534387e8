#pragma once

// Intrusive reference counting for everything that lives in the node tree or is handed to the
// engine's managers (actions, listeners, timers).
//
// A new object starts with a count of 1 that belongs to whoever called `new`; `make<T>()` and
// `RefPtr<T>::adopt()` take that reference over. So an object made with plain `new` and never adopted
// leaks instead of being deleted under someone's feet when a manager briefly holds it.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) : refCount_(1) {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release()
    {
        if (--refCount_ == 0) delete this;
    }
    uint32_t getReferenceCount() const { return refCount_; }

    // Which engine managers keep a non-owning pointer to this object. The destructor tells them to
    // forget it, so a node that dies with a schedule, an action or a listener leaves nothing dangling.
    enum Link : uint8_t { LinkScheduler = 1, LinkActions = 2, LinkListeners = 4, LinkObservers = 8 };
    void addEngineLink(Link l) { engineLinks_ |= l; }
    uint8_t engineLinks() const { return engineLinks_; }

    // Set by the engine; called from ~Ref with the links this object had.
    using DestroyHook = void (*)(Ref*, uint8_t links);
    static void setDestroyHook(DestroyHook hook);

private:
    uint32_t refCount_ = 1;
    uint8_t engineLinks_ = 0;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference: the caller keeps its own.
    RefPtr(T* p) : p_(p)
    {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get())
    {
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach())
    {
    }
    ~RefPtr()
    {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }

    // Takes over the reference the caller owns (the one a fresh object starts with).
    static RefPtr adopt(T* p)
    {
        RefPtr r;
        r.p_ = p;
        return r;
    }
    T* detach() { return std::exchange(p_, nullptr); }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> make(Args&&... args)
{
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

// A value carried as a Ref: notification objects and node user objects ("binding_Success" posts its
// text this way).
template <class T>
class Boxed : public Ref {
public:
    explicit Boxed(T v) : value(std::move(v)) {}
    static RefPtr<Boxed> create(T v) { return make<Boxed>(std::move(v)); }
    T value;
};

}  // namespace engine
