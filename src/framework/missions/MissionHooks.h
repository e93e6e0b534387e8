#pragma once

// What the login-server requests reach above their layer (the top messages of the screens, the local
// account) without depending on it. The owners install these at start-up; an empty hook does
// nothing, so a request works in a test or before the screens exist.

#include <functional>
#include <string>

namespace missions {

// Shows a short message at the top of the screen (a UTF-8 text, already resolved).
void SetTopMessageHook(std::function<void(const std::string&)> hook);
void ShowTopMessage(const std::string& text);

// Asks the login server for the local user's account information at once.
void SetAccountRefreshHook(std::function<void()> hook);
void RefreshAccount();

}  // namespace missions
