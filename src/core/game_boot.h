// Start-up of the game: registers the component types templates may name, loads and checks the
// settings, and builds the root scene from its template.
#pragma once

#include <optional>
#include <string>

namespace hr {
class Engine;
}

namespace hayride {

struct BootOptions {
  std::optional<bool> testData;   // overrides the root template's isTest
  std::optional<bool> allUnlock;  // overrides the root template's isAllUnlockGame
  std::string rootTemplate = "prefabs/root.json";
};

// Every game component that templates can create by name.
void RegisterGameComponents();

// Builds the first scene. On a problem (bad settings, a broken template) writes one clear message
// to stderr and returns false; the app then stops with exit code 2.
bool BuildGameScene(hr::Engine& engine, const BootOptions& options);

}  // namespace hayride
