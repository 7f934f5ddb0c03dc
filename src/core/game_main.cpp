#include "core/game_main.h"

#include "core/debuger.h"
#include "engine/node.h"
#include "engine/time.h"

namespace hayride {

void GameMain::Awake() {
  if (launchOverrides.isTest) isTest = *launchOverrides.isTest;
  if (launchOverrides.isAllUnlockGame) isAllUnlockGame = *launchOverrides.isAllUnlockGame;
  instance_ = this;
  node()->MarkPersistent();
  hr::Time::SetTargetFrameRate(60);
  // Always written: the logger is still on at this point.
  Debuger::LogError(isTest ? "使用测试配置" : "使用正式配置");
#ifdef HAYRIDE_DEBUG
  Debuger::EnableLogger = true;
#else
  Debuger::EnableLogger = false;
#endif
}

void GameMain::OnDestroy() {
  if (instance_.Get() == this) instance_.Reset();
}

}  // namespace hayride
