// The root's weapon accessor.
#include "core/game_main.h"
#include "gameplay/skills/skill_manager.h"

namespace hayride {

SkillManager* GameMain::GetSkillManager() {
  if (!skillMgr) skillMgr = std::make_shared<SkillManager>();
  return skillMgr.get();
}

}  // namespace hayride
