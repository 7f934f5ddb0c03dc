/*
 * Fills a farm area with walking animals that reflect what the player owns in a city. SetUpFarm
 * turns the owned counts into templates and a capped walker count, then InitFarmChicken adds or
 * removes walkers until they fit, and InitFarmBG fits the background. FixedControllers and
 * TempControllers split the walkers by role, while layerControllers holds both kinds for the depth
 * sorting that Update repeats at intervals. CloseFarm destroys the walkers and switches the node
 * off; SetUpFarm switches it on again.
 */
#include "gameplay/farm_scene/chicken_farm.h"

#include <algorithm>
#include <map>

#include "core/game_main.h"
#include "economy/game_city.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "farm/game_farm.h"
#include "gameplay/items/item_art.h"
#include "util/sprite2d_helper.h"
#include "util/sprite_layer_controller.h"

namespace hayride {

namespace {

// Walkers grow with their stage, so the three stages read apart at a glance.
float StageSize(AnimalStage stage) {
  // The default covers Stage1 and any value that is not a later stage.
  switch (stage) {
    case AnimalStage::Stage3: return 1.35f;
    case AnimalStage::Stage2: return 1.1f;
    default: return 0.85f;
  }
}

}  // namespace

ChickenFarm* ChickenFarm::Create() {
  std::vector<hr::JsonError> errs;
  hr::Node* n = hr::NodeTemplate::Instantiate(kTemplate, nullptr, &errs);
  if (!n) {
    hr::Log::Error(std::string("the farm scene template cannot be built: ") + kTemplate +
                   (errs.empty() ? "" : ": " + errs[0].Message()));
    // A bare node stands in for a template that fails, and the component is added below when
    // absent, so the caller gets a farm either way.
    n = hr::Node::Create("ChickenFarm");
  }
  n->SetName("ChickenFarm");
  ChickenFarm* farm = n->GetComponent<ChickenFarm>();
  return farm ? farm : n->AddComponent<ChickenFarm>();
}

void ChickenFarm::Awake() {
  hr::Node* root = node()->FindChild("ChickenObjRoot");
  // CreateChicken parents the walkers to this node and DestroyAll empties it, so one is made when
  // the template has none.
  ChickenObjRoot = root ? root : hr::Node::Create("ChickenObjRoot", node());
  if (hr::Node* bg = node()->FindChild("SpriteRender_BG")) SpriteRender_BG = bg->GetComponent<hr::SpriteRenderer>();
}

std::vector<FarmWalkerTemplate> ChickenFarm::StageTemplates(int animalId, const FarmAnimal& animal, AnimalStage stage) {
  std::vector<FarmWalkerTemplate> out;
  const AnimalStageData* stages[] = {&animal.stage1, &animal.stage2, &animal.stage3};
  // A kind shows each stage it has reached, not just the latest: Stage3 gives three templates,
  // Stage2 two, Stage1 one, and any other value none.
  const int n = stage == AnimalStage::Stage3 ? 3 : stage == AnimalStage::Stage2 ? 2 : stage == AnimalStage::Stage1 ? 1 : 0;
  for (int i = 0; i < n; ++i) {
    FarmWalkerTemplate t;
    // A stage without its own walker uses the shared template, which ApplyPicture then dresses
    // with the stage's picture.
    t.prefab = stages[i]->FarmObj_stage.empty() ? NodeTemplateRef{kWalkerTemplate} : stages[i]->FarmObj_stage;
    t.picture = stages[i]->img_stage;
    t.animalId = animalId;
    // Relies on Stage1 to Stage3 having the values 1 to 3, in the order of the array above.
    t.stage = static_cast<AnimalStage>(i + 1);
    out.push_back(std::move(t));
  }
  return out;
}

// Can be called again on a farm that is already set up: the templates and counts are rebuilt from
// nothing, but existing walkers stay and InitFarmChicken adjusts them to the new numbers.
void ChickenFarm::SetUpFarm(hr::Vec2 areaCenter, hr::Vec2 areaSize, int cityId) {
  node()->SetActive(true);
  AreaCenter = areaCenter;
  AreaSize = areaSize;
  CityId = cityId;
  GameMain* root = GameMain::instance();
  GameCity* cities = root ? root->GetGameCityMgr() : nullptr;
  GameFarm* farm = root ? root->GetGameFarm() : nullptr;
  if (root) setting = root->GetGameSetting().FChickenObjSetting;
  ChickenCount = 0;
  chickenPrefabs.clear();
  ownedCounts_.clear();
  if (cities && farm) {
    for (const FarmAnimal* animal : cities->GetFarmAnimals(cityId)) {
      const int count = farm->GetAnimalCount(animal->id);
      ChickenCount += count;
      // These counts stay uncapped, unlike ChickenCount, because PickTempTemplate uses them to
      // weigh the kinds against each other.
      if (count > 0) ownedCounts_[animal->id] += count;
      for (auto& t : StageTemplates(animal->id, *animal, GameFarm::StageLogic(*animal, count)))
        chickenPrefabs.push_back(std::move(t));
    }
  }
  // Owning 30 animals with a TotalCount of 20 gives 20 walkers. The inner max keeps the upper
  // bound from falling below 0, which std::clamp does not allow.
  ChickenCount = std::clamp(ChickenCount, 0, std::max(0, setting.TotalCount));
  InitFarmChicken();
  InitFarmBG();
}

void ChickenFarm::InitFarmChicken() {
  // Drop what was destroyed from outside.
  auto alive = [](std::vector<hr::Ref<FarmChickenController>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const hr::Ref<FarmChickenController>& c) { return !c; }), v.end());
  };
  alive(layerControllers);
  alive(FixedControllers);
  alive(TempControllers);
  // 1. One fixed walker per template, matched by template (not by position in the list).
  for (const FarmWalkerTemplate& t : chickenPrefabs) {
    // A repeated call finds the walker made earlier through its source and does not add a second
    // one.
    bool have = std::any_of(FixedControllers.begin(), FixedControllers.end(),
                            [&](const hr::Ref<FarmChickenController>& c) { return c->source == t; });
    if (have) continue;
    if (FarmChickenController* c = CreateChicken(t)) {
      layerControllers.emplace_back(c);
      FixedControllers.emplace_back(c);
    }
  }
  // 2. Temporary walkers up to the count wanted. Each is one of a kind's animals not walking yet
  //    (so a farm with one pig never shows four), wearing one of its kind's templates.
  const int wantTemp = ChickenCount - static_cast<int>(FixedControllers.size());
  while (!chickenPrefabs.empty() && static_cast<int>(TempControllers.size()) < wantTemp) {
    const FarmWalkerTemplate* pick = PickTempTemplate();
    if (!pick) break;
    const FarmWalkerTemplate t = *pick;
    FarmChickenController* c = CreateChicken(t);
    // The list did not grow, so going on would repeat the same failing attempt without end.
    if (!c) break;
    layerControllers.emplace_back(c);
    TempControllers.emplace_back(c);
  }
  // 3. Surplus temporary walkers fade out.
  while (static_cast<int>(layerControllers.size()) > ChickenCount && !TempControllers.empty()) {
    // Held by value because erasing the front element would invalidate a reference to it. The
    // oldest temporary walker goes first, and fixed walkers are never taken here, even when they
    // alone exceed ChickenCount.
    hr::Ref<FarmChickenController> first = TempControllers.front();
    TempControllers.erase(TempControllers.begin());
    layerControllers.erase(std::remove(layerControllers.begin(), layerControllers.end(), first), layerControllers.end());
    first->Disappear();
  }
}

// Draws a kind with a chance proportional to its animals still without a walker, then one of that
// kind's templates with equal chance. Returns null when no animal is waiting, which ends the
// filling loop. The pointer goes into chickenPrefabs and is good only until that list changes.
const FarmWalkerTemplate* ChickenFarm::PickTempTemplate() const {
  // Animals of each kind that have no walker yet.
  std::map<int, int> waiting;
  for (const auto& [id, count] : ownedCounts_) waiting[id] = count;
  for (const auto* list : {&FixedControllers, &TempControllers})
    for (const auto& c : *list)
      if (c) --waiting[c->source.animalId];
  int total = 0;
  // A kind can fall below zero when it has more walkers than animals, for instance one animal with
  // three stage walkers. Such a kind must not reduce the share of the others.
  for (const auto& [id, n] : waiting) total += std::max(0, n);
  if (total <= 0) return nullptr;
  int draw = hr::Random::Range(0, total);
  int kind = -1;
  // With 1 waiting for the first id and 3 for the second, total is 4: a draw of 0 picks the first,
  // and 1 to 3 pick the second after the first's 1 is subtracted.
  for (const auto& [id, n] : waiting) {
    if (n <= 0) continue;
    if (draw < n) {
      kind = id;
      break;
    }
    draw -= n;
  }
  std::vector<const FarmWalkerTemplate*> ofKind;
  for (const auto& t : chickenPrefabs)
    if (t.animalId == kind) ofKind.push_back(&t);
  // Animals can be owned while their stage yields no template, and then there is nothing to wear.
  if (ofKind.empty()) return nullptr;
  return ofKind[hr::Random::Range(0, static_cast<int>(ofKind.size()))];
}

FarmChickenController* ChickenFarm::CreateChicken(const FarmWalkerTemplate& prefab) {
  const hr::Vec2 half = AreaSize * 0.5f;
  // The starting point is drawn evenly over the rectangle, so walkers may overlap at first.
  const hr::Vec2 at{hr::Random::Range(AreaCenter.x - half.x, AreaCenter.x + half.x),
                    hr::Random::Range(AreaCenter.y - half.y, AreaCenter.y + half.y)};
  std::vector<hr::JsonError> errs;
  hr::Node* n = hr::NodeTemplate::Instantiate(prefab.prefab.path, ChickenObjRoot.Get(), &errs);
  if (!n) {
    hr::Log::Error("farm walker template cannot be built: " + prefab.prefab.path +
                   (errs.empty() ? "" : ": " + errs[0].Message()));
    return nullptr;
  }
  n->SetPosition({at.x, at.y, 0});
  n->SetLocalRotation(0);
  FarmChickenController* c = n->GetComponent<FarmChickenController>();
  if (!c) c = n->AddComponent<FarmChickenController>();
  // source must be set on each walker: InitFarmChicken matches fixed walkers by it, and
  // PickTempTemplate counts walkers by its animalId.
  c->source = prefab;
  ApplyPicture(c, prefab);
  c->InitController(AreaCenter, AreaSize, setting.IdleDurationMin, setting.IdleDurationMax, setting.MoveSpeed,
                    setting.MoveDistanceMax);
  return c;
}

void ChickenFarm::ApplyPicture(FarmChickenController* walker, const FarmWalkerTemplate& prefab) {
  // The shared walker template wears the stage picture; authored templates bring their own.
  if (prefab.picture.empty() || walker->LayerObjs.empty()) return;
  hr::SpriteRenderer* body = walker->LayerObjs.back().Get();
  // The last of LayerObjs is taken as the body. One that already has a sprite keeps its own look
  // and size.
  if (!body || body->sprite) return;
  body->sprite = LoadSpriteRef(prefab.picture);
  const float size = StageSize(prefab.stage);
  body->drawSize = hr::Vec2{size, size};
  if (hr::Node* shadow = walker->ShadowObj.Get()) {
    shadow->SetLocalScale({size, size, 1});
    // The offset grows with the walker to keep the shadow at its feet: a size of 1.35 puts it
    // 0.567 below the centre.
    shadow->SetLocalPosition({0, -size * 0.42f, 0});
  }
}

void ChickenFarm::InitFarmBG() {
  if (!SpriteRender_BG) return;
  hr::Camera* camera = hr::Camera::Main();
  if (!camera) return;
  const hr::Vec2 view = Sprite2DHelper::Get2DViewSize(camera);
  const hr::Vec2 size = SpriteRender_BG->LocalSize();
  // Both sizes are divisors below.
  if (size.x <= 0 || size.y <= 0) return;
  // Cover the view, keeping the meadow's proportions, its bottom on the bottom of the view.
  const float scale = std::max(view.x / size.x, view.y / size.y);
  hr::Node* bg = SpriteRender_BG->node();
  bg->SetLocalScale({scale, scale, 1});
  const hr::Vec3 cam = camera->node()->position();
  bg->SetPosition({cam.x, cam.y - (size.y * scale - view.y) / 2, 0});
}

// Sorts the walkers by rising y in place and tells whether any pair was swapped. A walker already
// destroyed counts as y = 0, so its empty reference does no harm here.
bool ChickenFarm::SortingChickens() {
  bool moved = false;
  auto y = [](const hr::Ref<FarmChickenController>& c) { return c ? c->node()->position().y : 0.f; };
  for (size_t i = 0; i < layerControllers.size(); ++i)
    for (size_t j = i + 1; j < layerControllers.size(); ++j)
      if (y(layerControllers[j]) < y(layerControllers[i])) {
        std::swap(layerControllers[i], layerControllers[j]);
        moved = true;
      }
  return moved;
}

void ChickenFarm::AutoLayer() {
  // An unchanged order needs no new layer numbers, so the common case ends after the comparison.
  if (!SortingChickens()) return;
  auto& layers = SpriteLayerController::instance();
  // Both layers are emptied before numbers are drawn again, so the new ones do not add to those of
  // the last pass.
  layers.ClearLayer(LayerType::FarmChicken);
  layers.ClearLayer(LayerType::FarmChickenShadow);
  // Runs backwards, so the walker with the highest y draws its numbers first and the lowest one
  // last. The condition tests i before lowering it, which lets an unsigned index stop at 0.
  for (size_t i = layerControllers.size(); i-- > 0;) {
    if (!layerControllers[i]) continue;
    const int body = layers.GetSortingLayerOrder(LayerType::FarmChicken);
    const int shadow = layers.GetSortingLayerOrder(LayerType::FarmChickenShadow);
    layerControllers[i]->SetLayerOrder(body, shadow);
  }
}

void ChickenFarm::Update() {
  // Unscaled time keeps the sorting at its pace when game time is slowed or paused.
  layerWait_ -= hr::Time::UnscaledDeltaTime();
  if (layerWait_ > 0) return;
  layerWait_ = kLayerSeconds;
  AutoLayer();
}

void ChickenFarm::DestroyAll() {
  // A walker is normally in layerControllers and in one of the other two lists, so each reference
  // is tested before use.
  for (auto& c : layerControllers)
    if (c) c->Destroy();
  for (auto& c : TempControllers)
    if (c) c->Destroy();
  for (auto& c : FixedControllers)
    if (c) c->Destroy();
  // Walkers still fading out are children of the root too.
  if (ChickenObjRoot)
    for (const auto& child : ChickenObjRoot->Children()) hr::Node::Destroy(child.get());
  // The lists are emptied so that the next SetUpFarm finds no old fixed walkers to match and
  // builds new ones.
  layerControllers.clear();
  FixedControllers.clear();
  TempControllers.clear();
}

void ChickenFarm::CloseFarm() {
  DestroyAll();
  node()->SetActive(false);
}

}  // namespace hayride
