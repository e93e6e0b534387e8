/*
 * Runs one process-wide destroy hook for dying objects that have engine link bits set.
 */
#include "engine/core/Ref.h"

namespace engine {

namespace {
Ref::DestroyHook g_destroyHook = nullptr;
}

Ref::~Ref()
{
    if (engineLinks_ && g_destroyHook) g_destroyHook(this, engineLinks_);
}

void Ref::setDestroyHook(DestroyHook hook) { g_destroyHook = hook; }

}  // namespace engine
