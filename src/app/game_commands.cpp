#include "app/game_commands.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"
#include "core/game_main.h"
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
#include "ui/ui_manager.h"
#include "util/game_clock.h"

namespace hayride {

namespace {

// "+S" or "-S" seconds, S a number.
bool ParseClockShift(const std::string& text, double& out) {
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

// Lets injected input play out: a tap needs a press and a release frame, a drag its duration.
void RunInjected(ScriptContext& ctx) {
  for (int guard = 0; guard < 100000 && hr::Input::InjectionPending(); ++guard) ctx.Advance(ctx.engine().config().headlessFrameTime);
}

bool ParseNumber(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

std::string CheckNumbers(const ScriptArgs& args) {
  float v = 0;
  for (const auto& a : args)
    if (!ParseNumber(a, v)) return "expected a number, got " + a;
  return {};
}

std::optional<GameLanguages> ParseLanguage(const std::string& text) {
  for (GameLanguages l : kGameLanguages)
    if (LanguageName(l) == text) return l;
  return std::nullopt;
}

std::string CheckLanguage(const ScriptArgs& args) {
  return ParseLanguage(args[0]) ? "" : "expected zh_cn, en or zh_tw, got " + args[0];
}

// The panels shown now, in registry order (none before the panel manager exists).
std::vector<std::string> ShownPanels() {
  if (!UIManager::HasInstance()) return {};
  return UIManager::Instance()->ShowedPanelNames();
}

bool PanelShown(const std::string& name) {
  return UIManager::HasInstance() && UIManager::Instance()->IsShowed(name);
}

void RegisterPanelCommands() {
  StateFields::Register("panels", [](nlohmann::ordered_json& out) { out = ShownPanels(); });

  ScriptCommands::Register(
      "open",
      {.minArgs = 1,
       .maxArgs = 2,
       .usage = "open NAME [TEXT_KEY]",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             std::string text;
             if (args.size() > 1) {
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
             if (args.size() > 1) panel->SetUpData({text});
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
             if (!PanelShown(args[0])) ctx.Fail("panel " + args[0] + " is not shown");
           },
       .help = "exit 3 unless the panel is in the registry of shown panels"});

  ScriptCommands::Register(
      "wait-panel",
      {.minArgs = 2,
       .maxArgs = 2,
       .usage = "wait-panel NAME SECONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             float seconds = 0;
             ParseNumber(args[1], seconds);
             const double step = ctx.engine().config().headlessFrameTime;
             for (double waited = 0; !PanelShown(args[0]); waited += step) {
               if (waited >= seconds || ctx.engine().QuitRequested()) {
                 ctx.Fail("panel " + args[0] + " was not shown within " + args[1] + " s");
                 return;
               }
               ctx.Advance(step);
             }
           },
       .check = [](const ScriptArgs& args) -> std::string {
         float s = 0;
         return ParseNumber(args[1], s) && s >= 0 ? "" : "SECONDS must be a non-negative number, got " + args[1];
       },
       .help = "run frames until the panel is shown; exit 3 if it is not within SECONDS"});

  ScriptCommands::Register(
      "language",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "language zh_cn|en|zh_tw",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             LocalizationManager::instance().Language(*ParseLanguage(args[0]));
             // As the settings screen does: texts built in code are rebuilt too.
             if (UIManager::HasInstance())
               for (BasePanel* panel : UIManager::Instance()->GetAllShowedPanel()) panel->RefreshPanel();
             ctx.Advance(ctx.engine().config().headlessFrameTime);
           },
       .check = CheckLanguage,
       .help = "switch the game's language (stored like the settings screen's choice)"});
}

}  // namespace

void RegisterGameCommands() {
  // The player's state in every `state` line (null until the game has started).
  auto withRoot = [](auto read) {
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
  StateFields::Register("firstScreen",
                        withRoot([](GameMain& m) { return nlohmann::ordered_json(FirstScreenName(m.firstScreen())); }));

  ScriptCommands::Register(
      "gallery",
      {.minArgs = 0,
       .maxArgs = 0,
       .usage = "gallery",
       .handler =
           [](const ScriptArgs&, ScriptContext&) {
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
             auto at = hr::Input::FindTapTarget(args[0]);
             if (!at) {
               ctx.Fail("no active, interactable node named " + args[0]);
               return;
             }
             hr::Input::InjectTap(*at);
             RunInjected(ctx);
           },
       .help = "tap the centre of the first active, interactable node of that name (top panel first)"});

  ScriptCommands::Register(
      "tap-at",
      {.minArgs = 2,
       .maxArgs = 2,
       .usage = "tap-at X Y",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             float x = 0, y = 0;
             ParseNumber(args[0], x);
             ParseNumber(args[1], y);
             hr::Input::InjectTap({x, y});
             RunInjected(ctx);
           },
       .check = CheckNumbers,
       .help = "tap at X Y in 1920x1080 reference coordinates (origin top-left)"});

  ScriptCommands::Register(
      "drag",
      {.minArgs = 5,
       .maxArgs = 5,
       .usage = "drag X1 Y1 X2 Y2 SECONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             float v[5] = {};
             for (int i = 0; i < 5; ++i) ParseNumber(args[static_cast<size_t>(i)], v[i]);
             hr::Input::InjectDrag({v[0], v[1]}, {v[2], v[3]}, v[4]);
             RunInjected(ctx);
           },
       .check = CheckNumbers,
       .help = "drag one finger from X1 Y1 to X2 Y2 over SECONDS (reference coordinates)"});

  ScriptCommands::Register(
      "shot",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "shot FILE.png",
       .handler =
           [](const ScriptArgs& args, ScriptContext& ctx) {
             if (!hr::Renderer::HasCurrent() || !hr::Renderer::Current().SaveScreenshot(args[0]))
               ctx.Fail("cannot save the screenshot " + args[0]);
           },
       .check = [](const ScriptArgs& args) -> std::string {
         return std::filesystem::path(args[0]).extension() == ".png" ? "" : "the file must end in .png";
       },
       .help = "save what the screen shows now as a PNG file"});

  ScriptCommands::Register(
      "clock",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "clock +SECONDS",
       .handler =
           [](const ScriptArgs& args, ScriptContext&) {
             double s = 0;
             ParseClockShift(args[0], s);
             GameClock::Advance(s);
           },
       .check = [](const ScriptArgs& args) -> std::string {
         double s = 0;
         return ParseClockShift(args[0], s) ? "" : "expected +SECONDS or -SECONDS, got " + args[0];
       },
       .help = "move the local wall clock forward (+S) or back (-S)"});

  ScriptCommands::Register(
      "focus",
      {.minArgs = 1,
       .maxArgs = 1,
       .usage = "focus lost|gained",
       .handler = [](const ScriptArgs& args, ScriptContext& ctx) { ctx.engine().SetFocus(args[0] == "gained"); },
       .check = [](const ScriptArgs& args) -> std::string {
         return args[0] == "lost" || args[0] == "gained" ? "" : "expected lost or gained, got " + args[0];
       },
       .help = "the game loses or regains the focus (as when the player leaves the app)"});

  RegisterPanelCommands();
}

}  // namespace hayride
