#pragma once

// Connects the framework's hooks to the screens that answer them. The framework never includes a
// screen; the start-up installs these once the screen manager exists and clears them at the end.
namespace ClientWiring {

void install();
void uninstall();

}  // namespace ClientWiring
