#pragma once

// The three moments the runtime calls the application at: launch finished (the scene is run from
// here), going to the background and coming back. The client's own delegate implements them; the
// desktop host runs a demo delegate until the client's screens exist.

namespace engine {

class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    // Sets up and runs the one scene; false stops the host.
    virtual bool applicationDidFinishLaunching() = 0;
    // Expected to stop the engine's animation first (and start it again on the way back).
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
