// ChickenFarm: the farm scene behind the farm screen. It shows the animals the player owns in
// the shown city's farm as walkers inside a rectangle of the world (the screen hands it over in
// world units), on the farm's meadow, and keeps them drawn in depth order: a walker lower on the
// screen covers those above it.
//
//   ChickenFarm* farm = ChickenFarm::Create();           // node "ChickenFarm", built once
//   farm->SetUpFarm(center, size, cityId);                // after opening and every purchase
//   farm->CloseFarm();                                    // page changed or screen closed
//
// Which walkers: one fixed walker per walker template (a kind at stage 1 has its stage-1
// template, at stage 2 the stage-1 and stage-2 ones, at stage 3 all three), then temporary
// walkers until the number shown is the animals owned, at most FChickenObjSetting.TotalCount;
// a temporary walker is one of a kind's animals still without one, in one of that kind's
// templates, so no kind shows more walkers than animals owned. Fixed walkers are matched to their templates, so a refresh after
// a kind grew adds exactly the new stage's walker and keeps the rest; surplus temporary walkers
// fade out.
#pragma once

#include <map>
#include <vector>

#include "core/settings/game_setting.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/farm_scene/farm_chicken_controller.h"

namespace hayride {

class ChickenFarm : public hr::Component {
 public:
  static constexpr const char* kTemplate = "prefabs/farm/chicken_farm.json";
  static constexpr const char* kWalkerTemplate = "prefabs/farm/walker.json";
  static constexpr float kLayerSeconds = 0.1f;

  std::vector<hr::Ref<FarmChickenController>> layerControllers;  // every walker shown
  std::vector<hr::Ref<FarmChickenController>> FixedControllers;
  std::vector<hr::Ref<FarmChickenController>> TempControllers;
  std::vector<FarmWalkerTemplate> chickenPrefabs;
  hr::Ref<hr::Node> ChickenObjRoot;
  hr::Ref<hr::SpriteRenderer> SpriteRender_BG;
  hr::Vec2 AreaCenter, AreaSize;
  FarmChickenObjSetting setting;
  int ChickenCount = 0;
  int CityId = 0;

  // A new scene node "ChickenFarm" built from kTemplate (a bare node when the template is
  // missing: the walkers still work), with this component.
  static ChickenFarm* Create();

  void Awake() override;
  void Update() override;

  void SetUpFarm(hr::Vec2 areaCenter, hr::Vec2 areaSize, int cityId);
  void CloseFarm();
  void DestroyAll();

  FarmChickenController* CreateChicken(const FarmWalkerTemplate& prefab);
  void InitFarmChicken();
  void InitFarmBG();
  void AutoLayer();
  bool SortingChickens();

  // The walker templates of a kind at a stage, in order (stage 1, 2, 3).
  static std::vector<FarmWalkerTemplate> StageTemplates(int animalId, const FarmAnimal& animal, AnimalStage stage);

 private:
  void ApplyPicture(FarmChickenController* walker, const FarmWalkerTemplate& prefab);
  // A template for the next temporary walker: a kind drawn by how many of its animals have no
  // walker yet, then one of that kind's templates; null when every animal walks already.
  const FarmWalkerTemplate* PickTempTemplate() const;
  std::map<int, int> ownedCounts_;  // kind → animals owned, of the shown farm
  float layerWait_ = 0;
};

}  // namespace hayride
