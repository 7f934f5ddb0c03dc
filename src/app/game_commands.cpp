/*
 * Connects the script runner to the running game by registering readers that fill the fields of a
 * state line and commands that act on the game. RegisterGameCommands is the entry point; it calls
 * the smaller registration functions here and those of the bot, menu, farm and shop code. The
 * lambdas look up the root, the level controller or the open panel each time they run, and many
 * fields turn null when that object is absent. Where a command has a check, its handler parses the
 * same words again and relies on their being valid. Handlers report trouble through ctx.Fail and
 * often advance one frame so that the next script line meets the result.
 */
#include "app/game_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bot_commands.h"
#include "app/menu_commands.h"
#include "app/script.h"
#include "app/shop_commands.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "core/game_scene.h"
#include "data/player_prefs_game.h"
#include "data/system_data.h"
#include "data/tutorial_data.h"
#include "gameplay/game_guider.h"
#include "economy/game_city.h"
#include "data/persistent_data_mgr.h"
#include "data/user_city_data.h"
#include "data/user_data.h"
#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/node.h"
#include "engine/ui/gallery.h"
#include "engine/ui/input.h"
#include "services/localization_asset.h"
#include "services/localization_manager.h"
#include "ui/achievement_panel.h"
#include "ui/reward_panel.h"
#include "ui/settlement_panel.h"
#include "ui/game_panel.h"
#include "ui/radio_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"
#include "gameplay/items/boss_item.h"
#include "gameplay/skills/skill_manager.h"
#include "gameplay/vfx/level_screen.h"
#include "economy/product.h"
#include "util/game_clock.h"
#include "util/timer_obj.h"
#include "ui/new_tutorial_panel.h"

namespace hayride {

namespace {

// "+S" or "-S" seconds, S a finite number of at most a hundred years.
std::string ParseClockShift(const std::string& text, double& out) {
  // A sign and one digit are the least that can be valid, so a lone + and an unsigned 30 are both
  // turned away before any parsing.
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-'))
    return "expected +SECONDS or -SECONDS, got '" + text + "'";
  double limit = GameClock::kMaxShiftSeconds;
  // Only the part after the sign is parsed, with 0 as its lower bound, so a second sign as in +-5
  // cannot get through.
  std::string bad = ParseScriptNumber(std::string_view(text).substr(1), 0, limit, "SECONDS", out);
  // The parser's message ends by quoting the text without its sign. That tail is cut at the last
  // ", got" and replaced by the full argument; if there were no such tail, rfind gives npos and
  // substr keeps the whole message.
  if (!bad.empty()) return bad.substr(0, bad.rfind(", got")) + " (100 years) after the sign, got '" + text + "'";
  // The magnitude was parsed as positive, so -90 arrives here as 90 and leaves as -90.
  if (text[0] == '-') out = -out;
  return {};
}

// Lets injected input play out: a tap needs a press and a release frame, a drag its duration.
void RunInjected(ScriptContext& ctx) {
  // Each round runs one headless frame and then asks again whether input is pending. The cap of
  // 100000 rounds keeps a script from hanging if the injected input is never used up.
  for (int guard = 0; guard < 100000 && hr::Input::InjectionPending(); ++guard) ctx.Advance(ctx.engine().config().headlessFrameTime);
}

// Screen points may lie off the screen, but not so far that they stop being numbers on it.
constexpr double kMaxCoordinate = 100000;
// The longest drag a script may ask for.
constexpr double kMaxDragSeconds = 60;

// Narrows to the float that the input calls take. Coordinates are bounded by 100000, where
// neighbouring floats are still less than a hundredth apart.
float Number(const std::string& text) {
  double v = 0;
  ParseDouble(text, v);  // checked at parse time
  return static_cast<float>(v);
}

// Checks X Y [X Y ...] [SECONDS]: the first `points` pairs are coordinates, then a duration.
std::string CheckPoints(const ScriptArgs& args, size_t points) {
  // Scratch for the parser; only the error text matters here, and the handlers parse the values
  // again.
  double v = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    // With points = 2, as for drag, arguments 0 to 3 are coordinates and argument 4 is the
    // duration. With points = 1, as for tap-at, the two arguments are both coordinates and no
    // duration is looked at.
    bool seconds = i >= points * 2;
    // Within the coordinates an even position is an X and an odd one a Y, which only changes the
    // name in the message.
    std::string bad = seconds ? ParseScriptNumber(args[i], 0, kMaxDragSeconds, "SECONDS", v)
                              : ParseScriptNumber(args[i], -kMaxCoordinate, kMaxCoordinate, i % 2 ? "Y" : "X", v);
    // The first bad argument decides the message; later ones are not examined.
    if (!bad.empty()) return bad;
  }
  return {};
}

// Reads a whole decimal number from 0 to 100000. On failure out keeps its old value, so callers
// that ignore the result start it at 0.
bool ParseIndex(const std::string& text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // The empty test is needed because strtol then leaves end on the terminator, which looks like a
  // full parse. "12a" fails as end stops on the a, and a number too big for long is clamped to
  // LONG_MAX and so fails the upper bound.
  if (text.empty() || !end || *end != '\0' || v < 0 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}

// These words go into the grade and grades fields, so scripts that compare them depend on the
// exact spelling.
const char* GradeName(ScoreGrade g) {
  switch (g) {
    case ScoreGrade::none: return "none";
    case ScoreGrade::C: return "C";
    case ScoreGrade::B: return "B";
    case ScoreGrade::A: return "A";
    case ScoreGrade::S: return "S";
  }
  // Reached only by a value outside the cases above; the switch has no default, so compilers can
  // warn when a new grade is not handled.
  return "?";
}

// `features`: the running level features, each with the seconds it still runs (null for the
// ones that last the whole level). `combo`: the running combo, the longest of the level and the
// boss hits counted.
void RegisterFeatureState() {
  using J = nlohmann::ordered_json;
  // Turns a reader of the feature manager into the callback that StateFields takes. The reader is
  // captured by value because the callback is called long after this function has returned.
  auto withFeatures = [](auto read) {
    return [read](J& out) {
      GameMain* root = GameMain::instance();
      GameLogicController* level = root ? root->GetLogicController() : nullptr;
      // Without a level controller the reader is not called and the field becomes null, so the
      // readers can take a plain reference.
      out = level ? read(level->GetFeatureManager()) : J();
    };
  };
  // Starts as an array, so a level with no enabled feature prints [] while a missing controller
  // prints null.
  StateFields::Register("features", withFeatures([](FeatureManager& f) {
                          J list = J::array();
                          for (const auto& [type, obj] : f.featuresDic) {
                            // The dictionary also holds features that are switched off, and these
                            // are left out of the list.
                            if (!obj->enable) continue;
                            J e;
                            e["type"] = FeatureTypeName(type);
                            float left = obj->Remaining();
                            // A negative Remaining marks a feature without an end and becomes
                            // null. Other values are rounded to milliseconds, so 2.34567 is
                            // written as 2.346.
                            e["remaining"] = left < 0 ? J() : J(std::round(left * 1000.0) / 1000.0);
                            list.push_back(std::move(e));
                          }
                          return list;
                        }));
  StateFields::Register("combo", withFeatures([](FeatureManager& f) {
                          const ContinueScoreFeature* c = f.GetComboFeature();
                          // The manager may have no combo feature, and the whole field is then
                          // null instead of an object of zeros.
                          if (!c) return J();
                          J combo;
                          combo["count"] = c->continueCount();
                          combo["longest"] = c->ComboCounter_2();
                          combo["boss"] = c->BossComboCounter();
                          return combo;
                        }));
}

// The level fields of a `state` line; null while the root has no level controller.
void RegisterLevelState() {
  // Wrapper for fields that need only the game root, such as the city's progress; these can be
  // read with no level controller present.
  auto withRoot = [](auto read) {
    return [read](nlohmann::ordered_json& out) {
      GameMain* root = GameMain::instance();
      out = root ? read(*root) : nlohmann::ordered_json();
    };
  };
  // Wrapper for fields that need the level controller. A controller can exist while no level is
  // being played, so a value that is not null does not prove that a level runs; inLevel answers
  // that.
  auto withLevel = [](auto read) {
    return [read](nlohmann::ordered_json& out) {
      GameMain* root = GameMain::instance();
      GameLogicController* level = root ? root->GetLogicController() : nullptr;
      out = level ? read(*level) : nlohmann::ordered_json();
    };
  };
  using J = nlohmann::ordered_json;
  // Three answers are possible: null without a controller, false with an idle one and true during
  // a level.
  StateFields::Register("inLevel", withLevel([](GameLogicController& l) { return J(l.IsInPlayGame()); }));
  StateFields::Register("levelTime", withLevel([](GameLogicController& l) {
                          // Rounded to milliseconds so the lines stay short and stable.
                          return J(std::round(l.GetGameScene().playTime * 1000.0) / 1000.0);
                        }));
  StateFields::Register("hp", withLevel([](GameLogicController& l) { return J(l.GetGameScene().HpCurrent()); }));
  StateFields::Register("hpMax", withLevel([](GameLogicController& l) { return J(l.GetGameScene().hpMax); }));
  StateFields::Register("score", withLevel([](GameLogicController& l) {
                          J score;
                          score["game"] = l.CalcGameScore();
                          score["combo"] = l.CalcComboScore();
                          score["perfect"] = l.CalcPerfectScore();
                          // The total is asked of the controller and not added up from the three
                          // parts above, so any rule it applies to the sum shows here.
                          score["total"] = l.CalcTotalScore();
                          return score;
                        }));
  StateFields::Register("grade", withLevel([](GameLogicController& l) {
                          // The grade is withheld as null until the scene has settled, so a script
                          // does not mistake a running score for the final result.
                          return l.GetGameScene().AlreadySettle() ? J(GradeName(l.CalcScoreGrade())) : J();
                        }));
  StateFields::Register("items", withLevel([](GameLogicController& l) {
                          const GameScene& s = l.GetGameScene();
                          J items;
                          items["enemies"] = s.enemys.size();
                          items["props"] = s.props.size();
                          // Counts every entry of the list, including a destroyed boss that is
                          // still in it. The boss field skips such entries, so it can be null
                          // while this count is above 0.
                          items["bosses"] = s.Bosses.size();
                          return items;
                        }));
  StateFields::Register("settled", withLevel([](GameLogicController& l) { return J(l.GetGameScene().AlreadySettle()); }));
  // Progress of the current city: the highest unlocked level and the grade of every level.
  StateFields::Register("unlockedLevel", withRoot([](GameMain& m) { return J(m.GetGameCityMgr()->GetCurCityLevelId()); }));
  StateFields::Register("grades", withRoot([](GameMain& m) {
                          // Made an object first so that a city without level data prints {} and
                          // not null. Level ids become string keys, so an A on level 3 appears as
                          // "3":"A".
                          J grades = J::object();
                          for (const auto& [id, grade] : m.GetGameCityMgr()->GetCurCityLevelData())
                            grades[std::to_string(id)] = GradeName(grade);
                          return grades;
                        }));
  // The boss in the field: its phase and the hits it still needs; null without one.
  StateFields::Register("boss", withLevel([](GameLogicController& l) {
                          // The first live boss in list order is the one reported. An empty
                          // reference or an item of another kind makes the cast give null, and a
                          // destroyed boss is passed over as well.
                          for (const auto& ref : l.GetGameScene().Bosses)
                            if (auto* boss = dynamic_cast<BossItem*>(ref.Get()); boss && !boss->IsDestroyed()) {
                              J b;
                              b["phase"] = boss->PhaseName();
                              b["hitsLeft"] = boss->HitsLeft();
                              b["picture"] = boss->DamageIndex();
                              return b;
                            }
                          // Covers both an empty list and a list in which no entry passed the
                          // test.
                          return J();
                        }));
  // The equipped button weapon (null for none), where its activation stands and the seconds it
  // still runs.
  StateFields::Register("weapon", withRoot([](GameMain& m) {
                          // Combines two sources: the equipped product and the timer of the
                          // current activation. Either can be absent without the other.
                          SkillManager* skills = m.GetSkillManager();
                          const SkillProduct* equipped = skills->GetCurSkill();
                          J w;
                          w["equipped"] = equipped ? J(equipped->id) : J();
                          TimerObj* t = skills->activeTimer.Get();
                          // Ready with 0 seconds is the answer when no timer exists, and also when
                          // the timer is only waiting to be destroyed.
                          const char* state = "ready";
                          float left = 0;
                          if (t && !t->IsMarkedForDestroy()) {
                            switch (t->status()) {
                              // An armed timer has not begun to count, so its full duration is
                              // reported; the playing and pausing states report what is left of
                              // the countdown.
                              case TimerStatus::prepared: state = "armed"; left = t->duration; break;
                              case TimerStatus::playing: state = "active"; left = t->countdown(); break;
                              case TimerStatus::pausing: state = "paused"; left = t->countdown(); break;
                              // Any other status leaves left at 0, so over always comes with a
                              // cooldown of 0.
                              default: state = "over"; break;
                            }
                          }
                          w["state"] = state;
                          w["active"] = skills->curSkillProductId;
                          // Despite the key, this is the time left in the activation chosen by the
                          // switch above, rounded to milliseconds.
                          w["cooldown"] = std::round(left * 1000.0) / 1000.0;
                          return w;
                        }));
  StateFields::Register("levelDiamonds", withLevel([](GameLogicController& l) { return J(l.SettleDiamond()); }));
}

// Compares with the names from LanguageName letter by letter, so EN does not match en. An unknown
// name gives nullopt.
std::optional<GameLanguages> ParseLanguage(const std::string& text) {
  for (GameLanguages l : kGameLanguages)
    if (LanguageName(l) == text) return l;
  return std::nullopt;
}

// The language handler dereferences the parsed value without a test, so this check must accept
// exactly what ParseLanguage can find.
std::string CheckLanguage(const ScriptArgs& args) {
  return ParseLanguage(args[0]) ? "" : "expected zh_cn, en or zh_tw, got " + args[0];
}

// The panels shown now, in registry order (none before the panel manager exists).
std::vector<std::string> ShownPanels() {
  if (!UIManager::HasInstance()) return {};
  return UIManager::Instance()->ShowedPanelNames();
}

// As long as the longest `wait`: a day.
constexpr double kMaxWaitPanelSeconds = 86400;

// False as long as the panel manager does not exist. A true result therefore also tells the caller
// that UIManager::Instance() may be used.
bool PanelShown(const std::string& name) {
  return UIManager::HasInstance() && UIManager::Instance()->IsShowed(name);
}

// `achievementNew`: an achievement is reached and not claimed (the main menu's "new" marker).
// `levelIndex`: the index in its city of the level being played (null outside a level).
void RegisterMapScreenState() {
  StateFields::Register("achievementNew", [](nlohmann::ordered_json& out) {
    // Null before the game root exists, so that false can mean that nothing is waiting to be
    // claimed.
    out = GameMain::instance() ? nlohmann::ordered_json(HasClaimableAchievement()) : nlohmann::ordered_json();
  });
  StateFields::Register("levelIndex", [](nlohmann::ordered_json& out) {
    GameMain* root = GameMain::instance();
    GameLogicController* level = root ? root->GetLogicController() : nullptr;
    // The scene's level id is used only while a level is being played; an idle controller gives
    // null instead of the id its scene holds.
    out = level && level->IsInPlayGame() ? nlohmann::ordered_json(level->GetGameScene().level.id) : nlohmann::ordered_json();
  });
}

// The result screen and the reward pop-up: `settlement` is null unless the result screen is
// shown, `reward` null unless the pop-up is; `settleTimes` counts the leaves of this run.
void RegisterSettleState() {
  StateFields::Register("settlement", [](nlohmann::ordered_json& out) {
    // Null is the answer for each early return below. The first assignment by key turns the null
    // into an object, so no separate creation is needed.
    out = nullptr;
    if (!PanelShown(SettlementPanel::panelName)) return;
    auto* panel = UIManager::Instance()->GetShowedPanel<SettlementPanel>();
    // The name test and the typed lookup are separate steps, so the pointer is tested as well
    // before any field is read.
    if (!panel) return;
    out["passed"] = panel->ShowsPassed();
    out["counting"] = panel->IsCounting();
    out["total"] = panel->ScoreText("TxtScoreTotal");
    out["diamonds"] = panel->ScoreText("TxtScoreDiamond");
    out["stars"] = panel->StarsShown();
    out["paid"] = panel->PaidDiamonds();
    out["leaving"] = panel->IsLeaving();
    out["waitingInterstitial"] = panel->IsWaitingInterstitial();
  });
  // A static counter, so it is reported even when the result screen is closed and is not null like
  // the settlement field.
  StateFields::Register("settleTimes", [](nlohmann::ordered_json& out) { out = SettlementPanel::settleTimes; });
  StateFields::Register("reward", [](nlohmann::ordered_json& out) {
    // The same pattern as for the settlement: null unless the pop-up is shown and the typed lookup
    // succeeds.
    out = nullptr;
    if (!PanelShown(RewardPanel::panelName)) return;
    auto* panel = UIManager::Instance()->GetShowedPanel<RewardPanel>();
    if (!panel) return;
    out["group"] = panel->ShownGroup();
    out["text"] = panel->ShownText();
    out["queued"] = panel->QueuedCount();
  });
}

// `reward KIND ...`: queues a reward in the reward pop-up, as a screen of the game would.
std::string CheckReward(const ScriptArgs& args) {
  // The command itself admits two to four arguments for all kinds together, so the exact count for
  // each kind is enforced here. KIND is counted too: "reward gold 500" has size 2 and "reward
  // animal KEY PICTURE 3" has size 4.
  const std::string& kind = args[0];
  double n = 0;
  if (kind == "gold" || kind == "diamond") {
    if (args.size() != 2) return "expected reward " + kind + " AMOUNT";
    // The bound of 1e15 lies below 2^53, so every whole amount up to it is exact in a double and
    // fits the int64_t used by QueueReward.
    return ParseScriptNumber(args[1], 0, 1e15, "AMOUNT", n);
  }
  if (kind == "common") return args.size() == 3 ? "" : "expected reward common TEXT_KEY PICTURE";
  if (kind == "animal") {
    if (args.size() != 4) return "expected reward animal TEXT_KEY PICTURE COUNT";
    // At least one animal and at most a million, which also fits the int that QueueReward casts
    // to.
    return ParseScriptNumber(args[3], 1, 1e6, "COUNT", n);
  }
  return "expected gold, diamond, common or animal, got " + kind;
}

// Opens the pop-up first and then hands it one reward through the method for its kind. It depends
// on CheckReward for the number of arguments and for the valid kinds.
void QueueReward(const ScriptArgs& args, ScriptContext& ctx) {
  RewardPanel* panel = UIManager::Instance()->OpenPanel<RewardPanel>();
  if (!panel) {
    ctx.Fail("the reward pop-up cannot open");
    return;
  }
  const std::string& kind = args[0];
  auto& texts = LocalizationManager::instance();
  double n = 0;
  if (kind == "gold" || kind == "diamond") {
    ParseDouble(args[1], n);
    // The cast drops any fraction, so an amount of 12.9 is shown as 12.
    const std::string amount = ProjectHelper::ShowNumber(static_cast<int64_t>(n), true);
    // The conditional is used as a statement and calls exactly one of the two methods.
    kind == "gold" ? panel->ShowGoldReward(amount) : panel->ShowDiamondReward(amount);
  } else if (kind == "common") {
    // The key is turned into text now, so the reward carries the wording of the language that is
    // current when it is queued.
    panel->ShowCommonReward(texts.GetLanguageText(args[1]), "", SpriteRef{args[2]});
  } else {
    // Only animal can reach this branch, because CheckReward lets no fifth kind through.
    ParseDouble(args[3], n);
    panel->ShowAnimalReward(texts.GetLanguageText(args[1]), "", SpriteRef{args[2]}, static_cast<int>(n));
  }
}

// Registers the panel fields and commands. The commands that open or close a panel or change the
// language run one frame afterwards, while expect-panel only looks at the present state.
void RegisterPanelCommands() {
  StateFields::Register("panels", [](nlohmann::ordered_json& out) { out = ShownPanels(); });
  RegisterSettleState();
  // The in-level screen as the player sees it (null while it is not shown): whether its pause
  // holds the level, the stars lit, the weapon button and the numbers it shows.
  StateFields::Register("hud", [](nlohmann::ordered_json& out) {
    // PanelShown comes first because it also covers a missing manager; the typed lookup is made
    // only after it says yes.
    GamePanel* hud = PanelShown(GamePanel::panelName) ? UIManager::Instance()->GetShowedPanel<GamePanel>() : nullptr;
    if (!hud) {
      out = nullptr;
      return;
    }
    out["paused"] = hud->isPause;
    out["stars"] = hud->StarsShown();
    out["weaponButton"] = hud->WeaponButtonState();
    out["hp"] = hud->intHp;
    out["score"] = hud->gameScore;
  });
  ScriptCommands::Register(
      "reward",
      {.minArgs = 2,
       .maxArgs = 4,
       .usage = "reward KIND ARGS...",
       .handler = QueueReward,
       .check = CheckReward,
       .help = "queue a reward pop-up: gold N, diamond N, common KEY PICTURE, animal KEY PICTURE COUNT"});

  ScriptCommands::Register(
      "open",
      {.minArgs = 1,
       .maxArgs = 2,
       .usage = "open NAME [TEXT_KEY]",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             std::string text;
             if (args.size() > 1) {
               // The text is looked up before the panel opens, so an unknown key ends the command
               // without leaving an empty dialog on the screen.
               text = LocalizationManager::instance().GetLanguageText(args[1]);
               if (text.empty()) {
                 ctx.Fail("no text for the key " + args[1] + " in the current language");
                 return;
               }
             }
             BasePanel* panel = UIManager::Instance()->OpenPanel(args[0]);
             if (!panel) {
               ctx.Fail("prefab " + args[0] + " is not exit! (not in the panel catalogue, or its template cannot be built)");
               return;
             }
             // Data is handed over only when a key was given; without one the panel keeps whatever
             // it sets up by itself.
             if (args.size() > 1) panel->SetUpData({text});
             // One frame lets the panel take part in an update before the next script line looks
             // at it or taps it.
             ctx.Advance(ctx.engine().config().headlessFrameTime);
           },
       .help = "open a panel through the panel manager; TEXT_KEY hands a dialog its text"});

  ScriptCommands::Register(
      "close",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "close NAME",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             UIManager::Instance()->ClosePanel(args[0]);
             ctx.Advance(ctx.engine().config().headlessFrameTime);
           },
       .help = "close a panel through the panel manager (nothing happens when it is not shown)"});

  ScriptCommands::Register(
      "expect-panel",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "expect-panel NAME",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             // Tests once and runs no frame, so a panel that appears a moment later fails here;
             // wait-panel is the command for that case.
             if (!PanelShown(args[0])) ctx.Fail("panel " + args[0] + " is not shown");
           },
       .help = "exit 3 unless the panel is in the registry of shown panels",
       .replayed = false});

  ScriptCommands::Register(
      "wait-panel",
      {.minArgs = 2,
       .maxArgs = 2,
       .usage = "wait-panel NAME SECONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             double seconds = 0;
             ParseScriptNumber(args[1], 0, kMaxWaitPanelSeconds, "SECONDS", seconds);  // checked at parse time
             // The condition is looked up by name as frames run, so the panel need not exist when
             // the wait begins. A false result means the time ran out first.
             if (!ctx.AdvanceUntil(seconds, [&] { return PanelShown(args[0]); }))
               ctx.Fail("panel " + args[0] + " was not shown within " + args[1] + " s");
           },
       .check = [](const ScriptArgs& args) -> std::string {
         double s = 0;
         // Uses the same limits as the handler, so a value accepted here parses to the same number
         // there.
         return ParseScriptNumber(args[1], 0, kMaxWaitPanelSeconds, "SECONDS", s);
       },
       .help = "run frames until the panel is shown; exit 3 if it is not within SECONDS",
       .replayed = false});

  ScriptCommands::Register(
      "language",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "language zh_cn|en|zh_tw",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             // The dereference is valid only because CheckLanguage has accepted the name. The
             // manager is switched before the loop, so the panels rebuild their texts in the new
             // language.
             LocalizationManager::instance().Language(*ParseLanguage(args[0]));
             // As the settings screen does: texts built in code are rebuilt too.
             if (UIManager::HasInstance())
               for (BasePanel* panel : UIManager::Instance()->GetAllShowedPanel()) {
                 // Each shown panel is refreshed first and localized second, so the localization
                 // pass works on what the refresh has put up.
                 panel->RefreshPanel();
                 panel->LocalizationRefresh();
               }
             ctx.Advance(ctx.engine().config().headlessFrameTime);
           },
       .check = CheckLanguage,
       .help = "switch the game's language (stored like the settings screen's choice)"});
}

// `radio`: the prize the open radio offers and whether it was paid (null while it is closed).
// `checkIn`: collections made and whether a prize is due now. `settings`: the stored volume (null
// while never set), the vibration switch and the language. `playStory`: the stored story flag
// (null before the story has been seen to its end). `tutorialPending`: the tutorial steps still
// to be shown.
void RegisterCheckinState() {
  using J = nlohmann::ordered_json;
  // Like the other root wrappers: the reader gets a reference and is skipped, with null as the
  // result, until the game root exists.
  auto withRoot = [](auto read) {
    return [read](J& out) {
      GameMain* root = GameMain::instance();
      out = root ? read(*root) : J();
    };
  };
  StateFields::Register("checkIn", withRoot([](GameMain& m) {
                          J c;
                          c["times"] = m.GetCheckInTimes();
                          c["due"] = m.HasCheckInReward();
                          return c;
                        }));
  StateFields::Register("settings", withRoot([](GameMain&) {
                          // Loaded again at every reading, so the field follows changes made since
                          // the last state line.
                          SystemData system = SystemData::GetLocalData();
                          J s;
                          // A volume that was never set gives null, which a script can tell apart
                          // from a stored volume of 0.
                          s["volume"] = PlayerPrefsGame::IsEmpty(system.Volume()) ? J() : J(system.Volume());
                          s["vibrate"] = system.Vibrate();
                          // Taken from the localization manager, so it is the language in use now
                          // and not a value read from the system data.
                          s["language"] = LanguageName(LocalizationManager::instance().Language());
                          return s;
                        }));
  StateFields::Register("playStory", withRoot([](GameMain&) {
                          // The key is tested first because GetDataInt would otherwise answer with
                          // its default of 1 and report the story as seen. A stored 0 gives false.
                          if (!PlayerPrefsGame::HasData(PersistenceKey::PlayStory)) return J();
                          return J(PlayerPrefsGame::instance().GetDataInt(PersistenceKey::PlayStory, 1) != 0);
                        }));
  StateFields::Register("radio", [](J& out) {
    RadioPanel* radio = UIManager::HasInstance() && UIManager::Instance()->IsShowed("RadioPanel")
                            ? UIManager::Instance()->GetShowedPanel<RadioPanel>()
                            : nullptr;
    // An open radio that has no prize is reported as null too, so null alone does not prove that
    // the panel is closed.
    if (!radio || !radio->prize()) {
      out = J();
      return;
    }
    out = J::object();
    out["prize"] = radio->prize()->name;
    out["paid"] = radio->Paid();
  });
  StateFields::Register("tutorialPending", withRoot([](GameMain& m) {
                          const TutorialData& t = *m.GetDataMgr().GetTutorialData(false);
                          // Each entry pairs the step's name with whether it is still to be shown.
                          // ClickCheckIn is the one that needs negating, since its flag runs the
                          // other way.
                          const std::pair<const char*, bool> steps[] = {
                              {"Farm_1", t.Farm_1()}, {"Farm_2", t.Farm_2()}, {"Farm_3", t.Farm_3()},
                              {"Farm_4", t.Farm_4()}, {"Main_1", t.Main_1()}, {"Main_2", t.Main_2()},
                              {"Main_3", t.Main_3()}, {"Main_4", t.Main_4()}, {"Game_1", t.Game_1()},
                              {"Game_2", t.Game_2()}, {"Game_3", t.Game_3()}, {"Game_4", t.Game_4()},
                              {"Game_5", t.Game_5()}, {"Game_6", t.Game_6()}, {"Weapon_1", t.Weapon_1()},
                              {"HomeShop_1", t.HomeShop_1()}, {"ClickCheckIn", !t.ClickCheckIn()}};  // true once pressed
                          // The names keep the order of the table above, and a finished guide
                          // prints [] instead of null.
                          J pending = J::array();
                          for (const auto& [name, on] : steps)
                            if (on) pending.push_back(name);
                          return pending;
                        }));

  // The first-run guide: the running step and page, the finishing shortcut for scripts.
  StateFields::Register("tutorial", [](nlohmann::ordered_json& out) {
    UIManager* ui = UIManager::Instance();
    auto* panel = ui && ui->IsShowed("NewTutorialPanel") ? ui->GetShowedPanel<NewTutorialPanel>() : nullptr;
    // The panel can be open with no step running; that counts as no tutorial, since there is no
    // page to report.
    if (!panel || panel->curTutorial().empty()) {
      out = nullptr;
      return;
    }
    // The list of pairs, each starting with a string, is read by the json library as an object and
    // not as an array of arrays.
    out = {{"step", panel->curTutorial()}, {"page", panel->index()}, {"pages", panel->pageCount()}};
  });
  ScriptCommands::Register(
      "tutorial",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "tutorial on|off",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             // The word is tested in the handler and not in a check, so a wrong one fails only
             // when the script reaches the line.
             if (args[0] != "on" && args[0] != "off") return ctx.Fail("tutorial takes on or off, not " + args[0]);
             // The switch is set before the panel is closed, so the guide is already disabled when
             // its panel goes away. With on, only the switch changes and no panel is opened here.
             NewTutorialPanel::SetEnabled(args[0] == "on");
             if (args[0] == "off") UIManager::Instance()->ClosePanel("NewTutorialPanel");
             ctx.Advance(ctx.engine().config().headlessFrameTime);
           },
       .help = "off: the first-run guide starts no step this run and is put away (nothing saved)"});

  // Farm, home and shop steps: the taps still asked for on the farm's growing step.
  StateFields::Register("tutorialUpgradeNum", [](nlohmann::ordered_json& out) {
    UIManager* ui = UIManager::Instance();
    auto* panel = ui && ui->IsShowed("NewTutorialPanel") ? ui->GetShowedPanel<NewTutorialPanel>() : nullptr;
    // The number belongs to the Farm_2 step alone, so any other step gives null instead of a stale
    // count.
    if (!panel || panel->curTutorial() != "Farm_2") {
      out = nullptr;
      return;
    }
    out = panel->upgradeNum();
  });
  // Farm, home and shop steps: a saved game part way through the guide, for scripts.
  ScriptCommands::Register(
      "tutorial-done",
      {.minArgs = 1,
       .maxArgs = 17,
       .usage = "tutorial-done STEP...",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             GameMain* root = GameMain::instance();
             if (!root) return ctx.Fail("tutorial-done: the game is not running");
             TutorialData& t = *root->GetDataMgr().GetTutorialData(false);
             // Maps the names of the tutorialPending field to the methods that complete them. The
             // play entry is no step; it adds to the play counter. A step added to one table needs
             // adding to the other as well.
             const std::pair<const char*, void (TutorialData::*)()> steps[] = {
                 {"Farm_1", &TutorialData::CompleteFarm_1},     {"Farm_2", &TutorialData::CompleteFarm_2},
                 {"Farm_3", &TutorialData::CompleteFarm_3},     {"Farm_4", &TutorialData::CompleteFarm_4},
                 {"Main_1", &TutorialData::CompleteMain_1},     {"Main_2", &TutorialData::CompleteMain_2},
                 {"Main_3", &TutorialData::CompleteMain_3},     {"Main_4", &TutorialData::CompleteMain_4},
                 {"Game_1", &TutorialData::CompleteGame_1},     {"Game_2", &TutorialData::CompleteGame_2},
                 {"Game_3", &TutorialData::CompleteGame_3},     {"Game_4", &TutorialData::CompleteGame_4},
                 {"Game_5", &TutorialData::CompleteGame_5},     {"Game_6", &TutorialData::CompleteGame_6},
                 {"Weapon_1", &TutorialData::CompleteWeapon_1}, {"HomeShop_1", &TutorialData::CompleteHomeShop_1},
                 {"ClickCheckIn", &TutorialData::CompleteClickCheckIn}, {"play", &TutorialData::AddPlayTimers}};
             std::vector<void (TutorialData::*)()> todo;
             // All names are resolved before any method runs, so one unknown name leaves the saved
             // progress untouched: "Farm_1 Bogus" completes nothing.
             for (const std::string& name : args) {
               auto it = std::find_if(std::begin(steps), std::end(steps), [&](const auto& s) { return name == s.first; });
               if (it == std::end(steps)) return ctx.Fail("tutorial-done: no step " + name);
               todo.push_back(it->second);
             }
             // Runs in the order given and does not merge repeats, so "play play" calls
             // AddPlayTimers twice.
             for (auto op : todo) (t.*op)();
             ctx.Advance(ctx.engine().config().headlessFrameTime);
           },
       .help = "complete the named guide steps (as in tutorialPending) and save them; play: one more settled level"});
  ScriptCommands::Register(
      "tutorial-start",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "tutorial-start InitSTEP",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             auto* panel = UIManager::Instance()->OpenPanel<NewTutorialPanel>();
             // StartStep is tried only when the panel did open; both failures give the same
             // message.
             if (!panel || !panel->StartStep(args[0])) return ctx.Fail("tutorial-start: step " + args[0] + " did not start");
             ctx.Advance(ctx.engine().config().headlessFrameTime);
           },
       .help = "open the first-run guide on a step (InitMain_6 ...) whatever its flag and condition"});
}

// `guider`: the in-level guide of the running level: its pending and showing flags and whether
// its pause holds the level (null when no level guide runs).
void RegisterGuiderState() {
  StateFields::Register("guider", [](nlohmann::ordered_json& out) {
    GameMain* root = GameMain::instance();
    GameLogicController* level = root ? root->GetLogicController() : nullptr;
    // Null both without a level controller and with a controller that has no guide, and the field
    // does not tell the two apart.
    const GameGuider* g = level ? level->GetGameGuider() : nullptr;
    if (!g) {
      out = nullptr;
      return;
    }
    // The keys repeat the member names exactly, so a script reads the flags under the names used
    // in the code.
    out = {{"Game_Guide1", g->Game_Guide1}, {"Now_Guide1", g->Now_Guide1},     {"Game_Guide1_1", g->Game_Guide1_1},
           {"Now_Guide1_1", g->Now_Guide1_1}, {"Game_Guide3", g->Game_Guide3}, {"Game_Guide4", g->Game_Guide4},
           {"pausing", g->Pausing()}};
  });
}

}  // namespace

void RegisterGameCommands() {
  RegisterBotCommands();
  RegisterMenuCommands();
  // The player's state in every `state` line (null until the game has started).
  auto withRoot = [](auto read) {
    // The reader is copied into the callback, since the callback is stored and must not refer to
    // this function's locals.
    return [read](nlohmann::ordered_json& out) {
      GameMain* root = GameMain::instance();
      out = root ? read(*root) : nlohmann::ordered_json();
    };
  };
  StateFields::Register("gold", withRoot([](GameMain& m) { return nlohmann::ordered_json(m.GetUserData()->Gold()); }));
  StateFields::Register("diamonds",
                        withRoot([](GameMain& m) { return nlohmann::ordered_json(m.GetUserData()->Diamond()); }));
  StateFields::Register("city", withRoot([](GameMain& m) {
                          return nlohmann::ordered_json(m.GetDataMgr().GetUserCityData(false)->CurCityId());
                        }));
  // Written as a name and not as the enum's number, so scripts do not depend on the order of the
  // values.
  StateFields::Register("firstScreen",
                        withRoot([](GameMain& m) { return nlohmann::ordered_json(FirstScreenName(m.firstScreen())); }));

  RegisterLevelState();
  RegisterFeatureState();
  RegisterMapScreenState();
  RegisterFarmState();
  RegisterCheckinState();
  RegisterGuiderState();

  ScriptCommands::Register(
      "level",
      {.minArgs = 2,
       .maxArgs = 2,
       .usage = "level CITY INDEX",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             // The check has passed both texts through ParseIndex already, so the results are not
             // tested again here.
             int city = 0, index = 0;
             ParseIndex(args[0], city);
             ParseIndex(args[1], index);
             GameMain* root = GameMain::instance();
             // A script may start a level on its first line, before the root's first frame.
             if (root && !root->GetLogicController()) ctx.Advance(ctx.engine().config().headlessFrameTime);
             // Looked up only after the possible frame above, because that frame may be what
             // creates the controller.
             GameLogicController* level = root ? root->GetLogicController() : nullptr;
             GameCity* cities = root ? root->GetGameCityMgr() : nullptr;
             if (!level || !cities) {
               ctx.Fail("the game has no level controller");
               return;
             }
             // The city is switched only when it differs from the current one; a refused switch
             // ends the command before any panel closes. This has to come before the level count,
             // which is always that of the current city.
             if (city != cities->GetCurCityId() && !cities->SwitchCity(city)) {
               ctx.Fail("city " + args[0] + " is not unlocked");
               return;
             }
             // INDEX starts at 0, so a city with 10 levels accepts 0 to 9. Negative numbers were
             // already refused by ParseIndex.
             if (index >= cities->GetCurCityLevelCount()) {
               ctx.Fail("city " + args[0] + " has " + std::to_string(cities->GetCurCityLevelCount()) + " levels");
               return;
             }
             // The level takes the screen, as when it is started from the menu: the menu or the
             // farm screen closes, and the opening story over the menu with it (the level opens
             // the in-level screen as it starts).
             UIManager* ui = UIManager::Instance();
             // The panels close only after every test has passed, so a command that fails leaves
             // the player's screen as it was.
             ui->ClosePanel("StoryPanel");
             ui->ClosePanel("MainPanel");
             ui->ClosePanel("FarmPanel");
             // The level is taken from the current city, which by now is the requested one, and
             // the index is known to be in range.
             level->PlayLevel(cities->GetCurCityLevel(index));
           },
       .check = [](const ScriptArgs& args) -> std::string {
         // Scratch only; the handler reads both numbers again. Whether the city and level exist
         // cannot be told here, so that is left to the run.
         int v = 0;
         for (const auto& a : args)
           if (!ParseIndex(a, v)) return "expected a level number from 0, got " + a;
         return {};
       },
       .help = "start level INDEX of city CITY (both from 0) at once, as if chosen on the map"});

  ScriptCommands::Register(
      "weapon",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "weapon ID|use",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             GameMain* root = GameMain::instance();
             if (!root) {
               ctx.Fail("the game has not started");
               return;
             }
             SkillManager* skills = root->GetSkillManager();
             // Two commands in one: use taps the button during a level, and anything else is an id
             // to unlock and equip.
             if (args[0] == "use") {
               const SkillProduct* equipped = skills->GetCurSkill();
               GameLogicController* level = root->GetLogicController();
               // The tests go from the weapon to the level to the screen, so the message names the
               // first thing that is lacking.
               if (!equipped) {
                 ctx.Fail("no button weapon is equipped");
                 return;
               }
               if (!level || !level->IsInPlayGame()) {
                 ctx.Fail("a button weapon works only in a level");
                 return;
               }
               // As a finger does: through the in-level screen's weapon button.
               LevelScreen* hud = LevelScreen::Shown();
               if (!hud) {
                 ctx.Fail("the in-level screen is not shown");
                 return;
               }
               // The button itself decides whether it takes the tap; false means that it refused
               // and no weapon was started.
               if (!hud->PressWeaponButton()) ctx.Fail("the weapon button takes no tap now (used this level, or the boss is coming)");
               return;
             }
             int id = 0;
             ParseIndex(args[0], id);
             // Id 0 passes the check as a number but is no button weapon, so it is refused here.
             // With a list of 4 skills the ids 1 to 3 are accepted.
             if (id <= 0 || id >= static_cast<int>(skills->GetAllSkils().size())) {
               ctx.Fail("weapon " + args[0] + " is not a button weapon of the store");
               return;
             }
             // Unlocking comes first so that the weapon being equipped is one the player owns.
             skills->UnlockSkill(id);
             skills->ChangeSkill(id);
           },
       .check = [](const ScriptArgs& args) -> std::string {
         int v = 0;
         return args[0] == "use" || ParseIndex(args[0], v) ? "" : "expected a weapon number or use, got " + args[0];
       },
       .help = "unlock and equip button weapon ID (1 pat, 2 basket, 3 gravity gun), or tap the weapon button in a level"});

  ScriptCommands::Register(
      "gallery",
      {.minArgs = 0,
       .maxArgs = 0,
       .usage = "gallery",
       .handler =
           [](const ScriptArgs&, ScriptContext&) {
             // Creates a separate root node and builds the widgets under it, so the game's own
             // panels stay in place beneath.
             hr::Node* root = hr::Node::Create("GalleryCanvas");
             hr::BuildWidgetGallery(root);
           },
       .help = "open the widget test screen over the game (every widget kind, three scripts of text)"});

  ScriptCommands::Register(
      "tap",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "tap NODE_NAME",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             // The target is looked up when the line runs, so it must be active and interactable
             // at that moment; the command does not wait for it to appear.
             auto at = hr::Input::FindTapTarget(args[0]);
             if (!at) {
               ctx.Fail("no active, interactable node named " + args[0]);
               return;
             }
             hr::Input::InjectTap(*at);
             // Returns once the press and the release have been played, so the next script line
             // sees the effect of a finished tap.
             RunInjected(ctx);
           },
       .help = "tap the centre of the first active, interactable node of that name (top panel first)",
       .replayed = false});

  ScriptCommands::Register(
      "tap-at",
      {.minArgs = 2,
       .maxArgs = 2,
       .usage = "tap-at X Y",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             // Unlike tap, this needs no target: the point may hit nothing, and the command still
             // succeeds.
             hr::Input::InjectTap({Number(args[0]), Number(args[1])});
             RunInjected(ctx);
           },
       .check = [](const ScriptArgs& args) { return CheckPoints(args, 1); },
       .help = "tap at X Y in 1920x1080 reference coordinates (origin top-left)",
       .replayed = false});

  ScriptCommands::Register(
      "drag",
      {.minArgs = 5,
       .maxArgs = 5,
       .usage = "drag X1 Y1 X2 Y2 SECONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             hr::Input::InjectDrag({Number(args[0]), Number(args[1])}, {Number(args[2]), Number(args[3])},
                                   Number(args[4]));
             // Keeps running frames for the whole gesture, so "drag 100 500 900 500 2" is over
             // before the next script line starts.
             RunInjected(ctx);
           },
       .check = [](const ScriptArgs& args) { return CheckPoints(args, 2); },
       .help = "drag one finger from X1 Y1 to X2 Y2 over SECONDS (reference coordinates)",
       .replayed = false});

  ScriptCommands::Register(
      "shot",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "shot FILE.png",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             // The renderer is tested first because there may be none, in which case Current() is
             // not called. A missing renderer and a failed save lead to the same message.
             if (!hr::Renderer::HasCurrent() || !hr::Renderer::Current().SaveScreenshot(args[0]))
               ctx.Fail("cannot save the screenshot " + args[0]);
           },
       .check = [](const ScriptArgs& args) -> std::string {
         // The comparison is exact, so a.PNG is refused. So is a file named just .png, because the
         // path library treats that as a name without an extension.
         return std::filesystem::path(args[0]).extension() == ".png" ? "" : "the file must end in .png";
       },
       .help = "save what the screen shows now as a PNG file",
       .replayed = false});

  ScriptCommands::Register(
      "clock",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "clock +SECONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext&) {
             double s = 0;
             // The sign is already in s, so +60 and -60 go through the same Advance call as 60 and
             // -60.
             ParseClockShift(args[0], s);
             GameClock::Advance(s);
           },
       .check = [](const ScriptArgs& args) -> std::string {
         double s = 0;
         // The same parser serves the check and the handler, so the two cannot disagree about what
         // is valid.
         return ParseClockShift(args[0], s);
       },
       .help = "move the local wall clock forward (+S) or back (-S), at most 100 years from the real time",
       .replayed = false});

  ScriptCommands::Register(
      "focus",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "focus lost|gained",
       .handler = [](const ScriptArgs& args, ScriptContext& ctx) { ctx.engine().SetFocus(args[0] == "gained"); },
       .check = [](const ScriptArgs& args) -> std::string {
         // The handler takes anything but gained as lost, so a misspelt word must be stopped here
         // or it would remove the focus.
         return args[0] == "lost" || args[0] == "gained" ? "" : "expected lost or gained, got " + args[0];
       },
       .help = "the game loses or regains the focus (as when the player leaves the app)",
       .replayed = false});

  RegisterPanelCommands();
  RegisterShopCommands();
}

}  // namespace hayride
