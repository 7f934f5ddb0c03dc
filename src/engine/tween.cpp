#include "engine/tween.h"

namespace hr {
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;
void TweenManager::Update(float, float) {}
void TweenManager::KillAll() {}
}  // namespace hr
