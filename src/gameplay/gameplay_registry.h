// Registers the gameplay component types (colliders, items, spawn points) for node templates.
#pragma once

namespace hayride {

void RegisterGameplayComponents();

}  // namespace hayride
