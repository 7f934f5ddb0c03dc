// GameSetting: the main gameplay settings asset and its nested records.
//
// Read from settings/game.json (production) and settings/game_test.json (the test data set).
// The members that are settings assets of their own (the weapons, the abilities, the item
// catalogue, the check-in and event prizes) may be written inline or as the path of another
// settings file, so both data sets can share them:
//   "gameitems": "settings/items.json"
#pragma once

#include <cstdint>

#include "core/settings/ability_settings.h"
#include "core/settings/asset_refs.h"
#include "core/settings/item_settings.h"
#include "core/settings/prize_settings.h"
#include "core/settings/setting_types.h"
#include "core/settings/skill_settings.h"
#include "engine/curve.h"
#include "engine/json_reader.h"
#include "engine/math.h"
#include "engine/tween.h"

namespace hayride {

struct CameraData {
  float OrthoSize = 5;  // the game camera's normal half-height, restored after the boss
  hr::Vec3 position;
};

struct ItemSpawnSetting {
  float forceXmin = 0;  // launch impulse ranges
  float forceXmax = 0;
  float forceYmin = 0;
  float forceYmax = 0;
  float torqueRange = 0;   // the spin is drawn from -torqueRange…torqueRange
  hr::Vec3 spawnPosition;  // x: from the left edge of the view; y: height
  hr::Vec3 spawnOffset;    // half-widths of the random spawn area (x and y)
};

struct SwipeSetting {
  float baseValue = 0;  // impulse per unit of stroke length
  float powerMin = 0;   // clamp of the impulse magnitude
  float powerMax = 0;
};

struct ComboSetting {
  float holdTime = 1;  // seconds a combo stays alive without a new hit
  int comboMax = 0;    // not read by the game
};

struct ZeroFailSetting {
  float calcTime = 0;  // not read by the game (the duration is passed when it starts)
  float mulitple = 0;  // extra score multiple while zero-fail holds
};

struct GameEventSetting {
  int minTime = 0;  // seconds
  int maxTime = 0;
  int lostTime = 0;
};

struct FailPunishSetting {
  float punishMuli = 0;
  float punishCount = 0;
};

// A two-part camera drift: a blendable relative move by `to` over `duration`.
struct AutoBlendMoveData {
  hr::Vec3 from;
  hr::Vec3 to;
  float duration = 0;
  bool isCycle = false;
  hr::LoopType loopType = hr::LoopType::Restart;
  hr::Curve curve;
  bool unTimeScale = true;
};

struct GameBossSetting {
  float SpawnBossTime = 0;  // level seconds left when the boss is launched
  float AttackedInterval = 0;
  float SwipeDelta = 0;
  float CameraSizeMulti = 1;
  float LastCameraSizeMulti = 1;
  hr::Vec2 Velocity;
  AutoBlendMoveData blendMoveData1;
  AutoBlendMoveData blendMoveData2;
};

struct PerfectAttackData {
  int PerfectNum = 1;
  float BaseMultiple = 0;
  float GrowMultiple = 0;
};

// Thresholds on total score ÷ ExpectScore; only S, A and B are read.
struct ScoreGradeData {
  float Grade_SS = 0;
  float Grade_S = 0;
  float Grade_A = 0;
  float Grade_B = 0;
  float Grade_C = 0;
};

struct UserDefaultSetting {
  int carLvId = 0;
  int carSkinId = 0;
  int CharacterSkinId = 0;
  int64_t gold = 0;
  int diamond = 0;
  int64_t NewCityGold = 0;  // gold set when a new city starts
  GameLanguages language = GameLanguages::en;
  int SlowPropLevel = 0;  // kept with the defaults; no rule reads them
  int CrazyPropLevel = 0;
};

struct BGSetting {
  float LayerSpeed1 = 1;
  float LayerSpeed2 = 1;
  float LayerSpeed3 = 1;
};

struct CommonSprites {
  SpriteRef LotsOfGold;
  SpriteRef LotsOfDiamond;
};

struct FarmChickenObjSetting {
  float IdleDurationMin = 0;
  float IdleDurationMax = 0;
  float MoveSpeed = 1;  // seconds per unit walked
  float MoveDistanceMax = 0;
  int TotalCount = 0;
};

struct GameSetting : AbstractSetting {
  float DangerousPauseTime = 0;
  float SpawnOverTime = 0;
  hr::Vec2 CarPosDelta;
  float GameSpeed = 1;
  float FightAgainDiamond = 0;
  int CityDiamondConvertSum = 0;
  float CityDiamondConvertMulti = 0;
  hayride::CameraData CameraData;
  BGSetting bgSetting;
  ItemSpawnSetting spawnSetting;
  SwipeSetting swipeSetting;
  UserDefaultSetting userDefault;
  ComboSetting comboSetting;
  ZeroFailSetting zeroFailSetting;
  CheckInSetting checkInSetting;
  EventPrizeSetting eventPrizeSetting;
  GameEventSetting eventSetting;
  FailPunishSetting failPunishSetting;
  GameBossSetting BossSetting;
  PerfectAttackData perfectAttack;
  hayride::ScoreGradeData ScoreGradeData;
  SwipeSkillSetting swipeSkillSetting;
  PatSkillSetting patSkill;
  BasketSkillSetting basketSkillSetting;
  GravityGunSetting gravityGun;
  AbilitySettingManager abilitys;
  GameItemsManager gameitems;
  CommonSprites commonSprites;
  FarmChickenObjSetting FChickenObjSetting;
};

void ReadValue(hr::JsonReader& r, CameraData& out);
void ReadValue(hr::JsonReader& r, ItemSpawnSetting& out);
void ReadValue(hr::JsonReader& r, SwipeSetting& out);
void ReadValue(hr::JsonReader& r, ComboSetting& out);
void ReadValue(hr::JsonReader& r, ZeroFailSetting& out);
void ReadValue(hr::JsonReader& r, GameEventSetting& out);
void ReadValue(hr::JsonReader& r, FailPunishSetting& out);
void ReadValue(hr::JsonReader& r, AutoBlendMoveData& out);
void ReadValue(hr::JsonReader& r, GameBossSetting& out);
void ReadValue(hr::JsonReader& r, PerfectAttackData& out);
void ReadValue(hr::JsonReader& r, ScoreGradeData& out);
void ReadValue(hr::JsonReader& r, UserDefaultSetting& out);
void ReadValue(hr::JsonReader& r, BGSetting& out);
void ReadValue(hr::JsonReader& r, CommonSprites& out);
void ReadValue(hr::JsonReader& r, FarmChickenObjSetting& out);
void ReadValue(hr::JsonReader& r, GameSetting& out);

}  // namespace hayride
