#pragma once

// Process-wide singleton created on first use. Instance() never returns null; destroy() tears the
// instance down at the end of a run (or between tests) so the next Instance() builds a fresh one.
template <typename T>
class KdSingleton {
public:
    static T* Instance()
    {
        if (!slot()) slot() = new T();
        return slot();
    }
    static bool hasInstance() { return slot() != nullptr; }
    static void destroy()
    {
        delete slot();
        slot() = nullptr;
    }

protected:
    KdSingleton() = default;
    ~KdSingleton() = default;

private:
    static T*& slot()
    {
        static T* instance = nullptr;
        return instance;
    }
};
