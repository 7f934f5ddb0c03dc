// GameScene: the state of the one level being played (hit points, score parts, clock values,
// the live items and the once-only flags), the layout of the play field to the camera's width,
// and the truck model and city background of the level. The level controller owns one for the
// whole run and reuses it for every level.
//
// Field layout, W = the width of the view in world units:
//   FailureFence/FailureFenceObj_L  (−W/2 − 1.2, 0)      FailureFence/FailureFenceObj_R  (W/2 + 1.2, 0)
//   SpawnPoint                      (spawnPosition.x − W/2, spawnPosition.y)
//   CarRoot                         (−W/2 + CarPosDelta.x, CarPosDelta.y)
#pragma once

#include <memory>
#include <vector>

#include "core/settings/level_setting.h"
#include "data/score_grade.h"
#include "engine/object.h"

namespace hr {
class Node;
}

namespace hayride {

class AbstractItem;
class UserData;
struct GameSetting;

class GameScene {
 public:
  // The window shape the field's settings are authored for (width / height).
  static constexpr float kReferenceAspect = 16.0f / 9.0f;
  // Where the spawn point stands in a view `viewWidth` wide: as authored from the left edge,
  // but never nearer the right edge than at the 16:9 reference.
  static float SpawnPointX(const GameSetting& s, float viewWidth);
  // Binds the play-field root and its children "CarRoot" and "GameBGRoot", then lays it out.
  void InitGameSceneObj(hr::Node* node);
  // Lays the field out to the current view width.
  void InitGameScene();
  // Prepares `level`: empties the field, resets the state, hit points from the user's truck
  // level, lays the field out to the view, builds the truck and the background, activates it.
  void InitGameScene(const LevelData& level, const UserData& userData);
  // Destroys every live item, removes the truck and the background, deactivates the field.
  void ClearGameScene();
  // While the field is shown: when the view's width differs from the one the field was laid out
  // to (a window resized during a level), lays the field out again and builds the background
  // anew for the new width. True when it did.
  bool FollowViewWidth();

  void AddEnemy(AbstractItem* item);
  void AddProp(AbstractItem* item);
  void AddBoss(AbstractItem* item);
  // True when no enemy, power-up or boss is left.
  bool CanSettle() const { return enemys.empty() && props.empty() && Bosses.empty(); }
  void Settle(bool pass, bool firstPass);

  // Builds the current truck skin's model and lets the success fence flash its "CarLight".
  void LoadCarSkin();
  // Points the success fence's flash at the truck model's "CarLight" (none without one).
  void BindCarLight(hr::Node* truck);
  void LoadGameBG();
  void DestroyCarObj();
  void DestroyGameBGObj();

  int HpCurrent() const { return hpCurrent; }
  // Stores the value clamped to 0…hpMax.
  void SetHpCurrent(int value);
  // playTime ÷ totalTime, clamped to 0…1 (0 for a level without time).
  float gameProgress() const;
  bool AlreadySettle() const { return alreadySettle; }
  void SetAlreadySettle(bool v) { alreadySettle = v; }

  hr::Ref<hr::Node> GameSceneObj;
  hr::Ref<hr::Node> CarRootObj;
  hr::Ref<hr::Node> GameBGRootObj;
  int hpMax = 0;
  int gameScore = 0;
  float totalTime = 0;
  float playTime = 0;
  LevelData level;
  std::vector<hr::Ref<AbstractItem>> enemys;
  std::vector<hr::Ref<AbstractItem>> Bosses;
  std::vector<hr::Ref<AbstractItem>> props;
  int PerfectBonudsSource = 0;
  bool isPass = false;
  bool isFirstPass = false;
  bool AlreadySpawnBoss = false;
  bool AlreadyDrangerousTime = false;

 private:
  void Track(std::vector<hr::Ref<AbstractItem>>& list, AbstractItem* item);
  static void DestroyItems(std::vector<hr::Ref<AbstractItem>>& list);
  static void RemoveChildren(hr::Node* node);
  int hpCurrent = 0;
  bool alreadySettle = false;
  float layoutWidth_ = 0;  // the view width of the last layout
  // Items may outlive the scene by a frame; their destroy handlers check this first.
  std::shared_ptr<GameScene*> alive_ = std::make_shared<GameScene*>(this);
};

}  // namespace hayride
