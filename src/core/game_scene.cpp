#include "core/game_scene.h"

#include <algorithm>
#include <cmath>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "economy/product.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/render/animation.h"
#include "gameplay/colliders/game_colliders.h"
#include "gameplay/items/abstract_item.h"

namespace hayride {

void GameScene::InitGameSceneObj(hr::Node* node) {
  GameSceneObj = node;
  if (!node) {
    Debuger::LogError("the play field has no root node");
    return;
  }
  CarRootObj = node->FindChild("CarRoot");
  GameBGRootObj = node->FindChild("GameBGRoot");
  if (!CarRootObj) Debuger::LogError("the play field has no CarRoot");
  if (!GameBGRootObj) Debuger::LogError("the play field has no GameBGRoot");
  InitGameScene();
}

float GameScene::SpawnPointX(const GameSetting& s, float viewWidth) {
  // The spawn point is authored from the left edge of a 16:9 view. A narrower view (4:3, 3:2,
  // 16:10) would put it at or past the right fence, so animals came in from off screen and were
  // lost to that fence; there it keeps the distance from the right edge it has at 16:9.
  const float referenceWidth = 2 * s.CameraData.OrthoSize * kReferenceAspect;
  const float fromLeft = s.spawnSetting.spawnPosition.x - viewWidth / 2;
  return std::min(fromLeft, viewWidth / 2 - (referenceWidth - s.spawnSetting.spawnPosition.x));
}

void GameScene::InitGameScene() {
  hr::Node* root = GameSceneObj.Get();
  GameMain* main = GameMain::instance();
  if (!root || !main) return;
  const float w = main->ViewSize().x;
  layoutWidth_ = w;
  const GameSetting& s = main->GetGameSetting();
  auto place = [&](std::string_view path, float x, float y) {
    if (hr::Node* n = root->Find(path))
      n->SetLocalPosition({x, y, 0});
    else
      Debuger::LogErrorFormat("the play field has no {0}", std::string(path));
  };
  place("FailureFence/FailureFenceObj_L", -w / 2 - 1.2f, 0);
  place("FailureFence/FailureFenceObj_R", w / 2 + 1.2f, 0);
  place("SpawnPoint", SpawnPointX(s, w), s.spawnSetting.spawnPosition.y);
  place("CarRoot", -w / 2 + s.CarPosDelta.x, s.CarPosDelta.y);
  // The truck's scoring zone goes with the truck (its shape is authored around the bed).
  place("SuccessFence", -w / 2 + s.CarPosDelta.x, s.CarPosDelta.y);
}

void GameScene::InitGameScene(const LevelData& lv, const UserData& userData) {
  DestroyItems(enemys);
  DestroyItems(props);
  DestroyItems(Bosses);
  level = lv;
  totalTime = static_cast<float>(level.TotalTime);
  playTime = 0;
  GameMain* main = GameMain::instance();
  const CarLevelData* car = main ? main->GetCarLevel(userData.CarLevelId()) : nullptr;
  hpMax = car ? car->capacity : 0;
  hpCurrent = hpMax;
  AlreadyDrangerousTime = false;
  PerfectBonudsSource = 0;
  isPass = false;
  isFirstPass = false;
  alreadySettle = false;
  AlreadySpawnBoss = false;
  gameScore = 0;
  // Laid out again for every level, to the view as it is now (a window may have been resized).
  InitGameScene();
  LoadCarSkin();
  LoadGameBG();
  if (GameSceneObj) GameSceneObj->SetActive(true);
}

bool GameScene::FollowViewWidth() {
  GameMain* main = GameMain::instance();
  if (!main || !GameSceneObj || !GameSceneObj->IsActiveSelf()) return false;
  if (std::abs(main->ViewSize().x - layoutWidth_) < 1e-3f) return false;
  InitGameScene();
  // The scrolling layers measure the view when they start: a new background fits the new one.
  LoadGameBG();
  return true;
}

void GameScene::ClearGameScene() {
  DestroyItems(enemys);
  DestroyItems(props);
  DestroyItems(Bosses);
  DestroyCarObj();
  DestroyGameBGObj();
  if (GameSceneObj) GameSceneObj->SetActive(false);
}

void GameScene::DestroyItems(std::vector<hr::Ref<AbstractItem>>& list) {
  // Destroying an item takes it out of the list, so work on a copy.
  std::vector<hr::Ref<AbstractItem>> snapshot = list;
  for (auto& item : snapshot)
    if (item) item->DestroyItem();
  list.clear();
}

void GameScene::Track(std::vector<hr::Ref<AbstractItem>>& list, AbstractItem* item) {
  if (!item) return;
  list.emplace_back(item);
  std::weak_ptr<GameScene*> alive = alive_;
  auto* listPtr = &list;
  item->RegistOnDestroy([alive, listPtr](AbstractItem* gone) {
    if (alive.expired()) return;
    auto it = std::find_if(listPtr->begin(), listPtr->end(),
                           [&](const hr::Ref<AbstractItem>& r) { return r.Get() == gone; });
    if (it != listPtr->end()) listPtr->erase(it);
  });
}

void GameScene::AddEnemy(AbstractItem* item) { Track(enemys, item); }
void GameScene::AddProp(AbstractItem* item) { Track(props, item); }
void GameScene::AddBoss(AbstractItem* item) { Track(Bosses, item); }

void GameScene::Settle(bool pass, bool firstPass) {
  isPass = pass;
  isFirstPass = firstPass;
  alreadySettle = true;
}

void GameScene::SetHpCurrent(int value) { hpCurrent = std::clamp(value, 0, std::max(hpMax, 0)); }

float GameScene::gameProgress() const {
  if (totalTime <= 0) return playTime > 0 ? 1.0f : 0.0f;
  return std::clamp(playTime / totalTime, 0.0f, 1.0f);
}

void GameScene::RemoveChildren(hr::Node* node) {
  if (!node) return;
  for (auto& child : node->Children()) hr::Node::Destroy(child.get());
}

void GameScene::DestroyCarObj() { RemoveChildren(CarRootObj.Get()); }
void GameScene::DestroyGameBGObj() { RemoveChildren(GameBGRootObj.Get()); }

void GameScene::LoadCarSkin() {
  DestroyCarObj();
  GameMain* main = GameMain::instance();
  if (!main || !CarRootObj) return;
  auto* skin = dynamic_cast<const CarSkin*>(main->GetCurCarSkin());
  if (!skin || skin->CarPerfab.empty()) {
    Debuger::LogError("the current truck skin has no model");
    return;
  }
  // The template's own position is its placement under the root.
  hr::Node* truck = hr::NodeTemplate::Instantiate(skin->CarPerfab.path, CarRootObj.Get());
  BindCarLight(truck);
}

void GameScene::BindCarLight(hr::Node* truck) {
  hr::Node* field = GameSceneObj.Get();
  auto* fence = field ? field->GetComponentInChildren<SuccessFenceCollider>(true) : nullptr;
  if (!fence) return;
  hr::Node* light = truck ? truck->Find("CarLight") : nullptr;
  fence->SuccessEffect = light;
  if (!light || light->GetComponent<hr::Animation>()) return;
  // A truck model carries the lamp; the flash is the same for every truck.
  auto clip = hr::AnimationClip::Load("anim/car_light_flash.json");
  if (!clip) {
    Debuger::LogError(clip.error);
    return;
  }
  auto* anim = light->AddComponent<hr::Animation>();
  anim->playAutomatically = false;
  anim->AddClip(clip.value);
}

void GameScene::LoadGameBG() {
  DestroyGameBGObj();
  GameMain* main = GameMain::instance();
  GameCity* city = main ? main->GetGameCityMgr() : nullptr;
  if (!city || !GameBGRootObj) return;
  const NodeTemplateRef& bg = city->GetGameBGPrefab();
  if (bg.empty()) {
    Debuger::LogError("the current city has no level background");
    return;
  }
  hr::NodeTemplate::Instantiate(bg.path, GameBGRootObj.Get());
}

}  // namespace hayride
