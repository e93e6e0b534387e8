#pragma once

// Base of the client's screen manager. The game scene base reaches the one screen manager through
// instance() to go back to the hall; the pointer is set by the constructor and cleared by the
// destructor, so it is null before the manager exists and after it is gone.

class ScenceManagerBase {
public:
    ScenceManagerBase();
    virtual ~ScenceManagerBase();
    ScenceManagerBase(const ScenceManagerBase&) = delete;
    ScenceManagerBase& operator=(const ScenceManagerBase&) = delete;

    virtual void GameBackScence() {}

    static ScenceManagerBase* instance() { return s_instance; }

private:
    static inline ScenceManagerBase* s_instance = nullptr;
};
