#include "app/app.h"

int main(int argc, char** argv) {
  // The game's first scene comes here once the game layer provides it.
  return hayride::AppMain(argc, argv, [](hr::Engine&, const hayride::Options&) { return true; });
}
