/*
 * Keeps two process-wide callbacks in function-local statics, which are constructed on first use
 * and so do not depend on static initialisation order. Installing a hook replaces the previous
 * one, and an empty function removes it.
 */
#include "framework/missions/MissionHooks.h"

namespace missions {

namespace {
std::function<void(const std::string&)>& topMessage()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}
std::function<void()>& accountRefresh()
{
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetTopMessageHook(std::function<void(const std::string&)> hook) { topMessage() = std::move(hook); }
void ShowTopMessage(const std::string& text)
{
    if (topMessage()) topMessage()(text);
}
void SetAccountRefreshHook(std::function<void()> hook) { accountRefresh() = std::move(hook); }
void RefreshAccount()
{
    if (accountRefresh()) accountRefresh()();
}

}  // namespace missions
