// The game binary: set-up, the headless or windowed run loop, and the hook that lets the game
// build its first scene.
#pragma once

#include <functional>

#include "app/options.h"

namespace hr {
class Engine;
}

namespace hayride {

// Builds the first scene once the engine, the preferences store and the window (if any) are up.
// Returning false stops the run with exit code 2 (the builder prints what was wrong, e.g. bad
// settings).
using SceneBuilder = std::function<bool(hr::Engine&, const Options&)>;

// Runs the game with parsed options and returns the exit code (see ExitCode):
// - headless: no window; frames advance on the virtual clock by options.frameTime. A script
//   drives the run; without one the run lasts 1 second of virtual time.
// - windowed: a 1280x720 resizable window; frames advance on the real clock until the window is
//   closed. A script runs on the real clock too (wait = real seconds) and ends the run when done.
int RunApp(Options options, const SceneBuilder& buildScene);

// The whole of main(): parses the arguments, answers --help, reports bad arguments (exit 2) and
// runs the game.
int AppMain(int argc, char** argv, const SceneBuilder& buildScene);

}  // namespace hayride
