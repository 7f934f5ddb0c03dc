/*
 * Runs the app through AppMain, passing a callback that builds the game scene.
 */
#include "app/app.h"
#include "core/game_boot.h"

int main(int argc, char** argv) {
  return hayride::AppMain(argc, argv, [](hr::Engine& engine, const hayride::Options& options) {
    hayride::BootOptions boot;
    // Options only switch these on; unset ones keep BootOptions' defaults.
    if (options.testData) boot.testData = true;
    if (options.allUnlock) boot.allUnlock = true;
    return hayride::BuildGameScene(engine, boot);
  });
}
