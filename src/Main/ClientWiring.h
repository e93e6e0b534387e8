#pragma once

// Connects the framework's hooks to the screens that answer them. The framework never includes a
// screen; the start-up installs these once the screen manager exists and clears them at the end.
namespace ClientWiring {

// Seconds a login-server request waits for its reply (a setting; the sign-in view's 10 s by default).
inline constexpr const char* kLoginReplySecondsKey = "LoginReplySeconds";

void install();
void uninstall();

}  // namespace ClientWiring
