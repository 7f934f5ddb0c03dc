/*
 * Registers GameGestures under its own name and exposes two of its values as fields that templates
 * can set.
 */
#include "gameplay/skills/skill_components.h"

#include "engine/component_registry.h"
#include "gameplay/skills/game_gestures.h"

namespace hayride {

void RegisterSkillComponents() {
  hr::ComponentRegistry::Register<GameGestures>("GameGestures")
      .Field("screenGestureInterval", &GameGestures::screenGestureInterval)
      .Field("lastGesTime", &GameGestures::lastGesTime);
}

}  // namespace hayride
