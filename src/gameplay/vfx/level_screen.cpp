/*
 * Keeps one screen pointer together with a handle to its component, and the handle decides whether
 * the pointer may still be given out.
 */
#include "gameplay/vfx/level_screen.h"

#include "engine/component.h"

namespace hayride {

namespace {

struct ShownScreen {
  LevelScreen* screen = nullptr;
  hr::Ref<hr::Component> self;
};

ShownScreen& Current() {
  static ShownScreen shown;
  return shown;
}

}  // namespace

LevelScreen* LevelScreen::Shown() {
  ShownScreen& s = Current();
  return s.self.IsAlive() ? s.screen : nullptr;
}

void LevelScreen::SetShown(LevelScreen* screen, hr::Component* self) {
  Current().screen = screen;
  Current().self = self;
}

void LevelScreen::ClearShown(const LevelScreen* screen) {
  ShownScreen& s = Current();
  // A screen that closes after another has registered must leave the newer registration alone.
  if (s.screen != screen) return;
  s.screen = nullptr;
  s.self = nullptr;
}

}  // namespace hayride
