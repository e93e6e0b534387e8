/*
 * Registers each new screen manager as the shared instance, the newest one winning.
 */
#include "kit/ui/ScenceManagerBase.h"

#include "engine/services/Log.h"

ScenceManagerBase::ScenceManagerBase()
{
    if (s_instance) engine::log("ScenceManagerBase: a second screen manager replaces the first");
    s_instance = this;
}

ScenceManagerBase::~ScenceManagerBase()
{
    // An older manager destroyed late must not clear its replacement's pointer.
    if (s_instance == this) s_instance = nullptr;
}
