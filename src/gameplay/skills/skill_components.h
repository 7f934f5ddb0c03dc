// Registers the weapon components that templates may name.
#pragma once

namespace hayride {

void RegisterSkillComponents();

}  // namespace hayride
