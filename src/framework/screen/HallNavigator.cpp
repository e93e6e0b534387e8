/*
 * Resolves the navigator on each get(), so a reference kept across install() can go stale.
 */
#include "framework/screen/HallNavigator.h"

namespace QX {

namespace {
HallNavigator* g_installed = nullptr;
}  // namespace

HallNavigator& HallNavigator::get()
{
    static HallNavigator idle;
    return g_installed ? *g_installed : idle;
}

void HallNavigator::install(HallNavigator* n) { g_installed = n; }

}  // namespace QX
