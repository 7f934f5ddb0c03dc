/*
 * Runs the settings screen: sound and vibration switches, the language chooser and the tutorial
 * reset. The switch handlers change the setting through GameMain and then call RefreshPanel, which
 * reads the stored data back, so the screen keeps no copy of its own. The chooser works on
 * options_, filled once by InitPanel, and a pick travels from OnToggle to LanguageChange, which
 * redraws every shown panel.
 */
#include "ui/set_up_panel.h"

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/player_prefs_game.h"
#include "data/system_data.h"
#include "services/localization_manager.h"
#include "services/vibration.h"
#include "ui/about_panel.h"
#include "ui/checkin_sounds.h"
#include "ui/ui_manager.h"
#include "util/script_utils.h"

namespace hayride {

namespace {

// Each language's own name, as the chooser lists it.
std::string LanguageTitle(GameLanguages language) {
  // The starting value doubles as the fallback for a language the switch does not list.
  const char* key = "Language_zh_cn";
  switch (language) {
    case GameLanguages::zh_cn: key = "Language_zh_cn"; break;
    case GameLanguages::en: key = "Language_en"; break;
    case GameLanguages::zh_tw: key = "Language_zh_tw"; break;
  }
  return LocalizationManager::instance().GetLanguageText(key);
}

// The store's empty marker counts as "never set": the sound is on until the player mutes it.
bool VolumeOn(float stored) { return PlayerPrefsGame::IsEmpty(stored) || stored > 0; }

}  // namespace

void SetUpPanel::InitPanel() {
  // Both buttons have a child with this same name, so each search starts at its own button. If a
  // button is missing its reference stays empty, and ShowSwitch skips it.
  if (hr::Node* btn = ScriptUtils::FindTheChildNode(node(), "BtnVolume"))
    volumeOff_ = ScriptUtils::FindTheChildNode(btn, "ImgDIsable");
  if (hr::Node* btn = ScriptUtils::FindTheChildNode(node(), "BtnVibrate"))
    vibrateOff_ = ScriptUtils::FindTheChildNode(btn, "ImgDIsable");
  TxtVolumeState = GetChildComponentByName<hr::Text>("TxtVolumeState");
  TxtVibrateState = GetChildComponentByName<hr::Text>("TxtVibrateState");
  TxtLanguageName = GetChildComponentByName<hr::Text>("TxtLanguageName");
  SelectLanguageObj = ScriptUtils::FindTheChildNode(node(), "SelectLanguageObj");
  struct Named {
    const char* node;
    GameLanguages language;
  };
  const Named names[] = {{"OptionCH_CN", GameLanguages::zh_cn},
                         {"OptionCH_TW", GameLanguages::zh_tw},
                         {"OptionEN", GameLanguages::en}};
  for (const Named& n : names) {
    // An option whose toggle is absent is still added, with no marker; the later loops test both
    // references before using them.
    LanguageOption o{n.language, GetChildComponentByName<hr::Toggle>(n.node), nullptr};
    if (hr::Toggle* t = o.toggle.Get()) o.marker = ScriptUtils::FindTheChildNode(t->node(), "OptionMarker");
    options_.push_back(o);
  }
  if (hr::Node* chooser = SelectLanguageObj.Get()) chooser->SetActive(false);

  AddBtnBtnEvent("BtnBG", [] {
    checkin_ui::PlayClose();
    UIManager::Instance()->ClosePanel(panelName);
  });
  AddBtnBtnEvent("BtnVolume", [this] { OnVolume(); });
  AddBtnBtnEvent("BtnVibrate", [this] { OnVibrate(); });
  AddBtnBtnEvent("BtnLanguage", [this] { OnLanguage(); });
  AddBtnBtnEvent("BtnBGLanguage", [this] { HideLanguage(); });
  AddBtnBtnEvent("BtnCloseLanguage", [this] {
    checkin_ui::PlayClose();
    HideLanguage();
  });
  AddBtnBtnEvent("BtnAbout", [] {
    checkin_ui::PlayClick();
    UIManager::Instance()->OpenPanel<AboutPanel>();
  });
  AddBtnBtnEvent("BtnAppraise", [] {
    checkin_ui::PlayClick();
    Debuger::Log("BtnAppraiseOnClick");
  });
  AddBtnBtnEvent("BtnTutorial", [this] { OnTutorial(); });
}

void SetUpPanel::Close() {
  HideLanguage();  // the next opening starts on the switches
  BasePanel::Close();
}

// The node marks the off state, so it is active exactly when the switch is not on. Either pointer
// may be null.
void SetUpPanel::ShowSwitch(hr::Node* disabled, hr::Text* state, bool on) {
  if (disabled) disabled->SetActive(!on);
  if (state) state->SetText(LocalizationManager::instance().GetLanguageText(on ? "Setting_On" : "Setting_Off"));
}

void SetUpPanel::RefreshPanel() {
  // Read afresh on each call, so handlers must change the setting before they refresh.
  SystemData system = SystemData::GetLocalData();
  // The mark follows what is heard: the empty marker (never set) is the full volume.
  ShowSwitch(volumeOff_.Get(), TxtVolumeState.Get(), VolumeOn(system.Volume()));
  ShowSwitch(vibrateOff_.Get(), TxtVibrateState.Get(), system.Vibrate());
  if (hr::Text* t = TxtLanguageName.Get()) t->SetText(LanguageTitle(LocalizationManager::instance().Language()));
}

void SetUpPanel::OnVolume() {
  checkin_ui::PlayClick();
  GameMain* root = GameMain::instance();
  if (!root) return;
  // Flips between silence and full volume only: a stored 0.4 counts as on and becomes 0, and the
  // next press asks for 1, so an in-between level is not brought back.
  root->SetVolume(VolumeOn(SystemData::GetLocalData().Volume()) ? 0.0f : 1.0f);
  RefreshPanel();
}

void SetUpPanel::OnVibrate() {
  checkin_ui::PlayClick();
  GameMain* root = GameMain::instance();
  if (!root) return;
  // Read before the change, because the old value decides both the new setting and whether to
  // buzz.
  const bool was = SystemData::GetLocalData().Vibrate();
  root->EnableVibrate(!was);
  if (!was) Vibration::Vibrate();  // the confirmation buzz of the switch just turned on
  RefreshPanel();
}

// Null when no option has this language or its toggle was not found.
hr::Toggle* SetUpPanel::toggle(GameLanguages language) const {
  for (const LanguageOption& o : options_)
    if (o.language == language) return o.toggle.Get();
  return nullptr;
}

void SetUpPanel::OnLanguage() {
  checkin_ui::PlayClick();
  if (hr::Node* chooser = SelectLanguageObj.Get()) chooser->SetActive(true);
  const GameLanguages current = LocalizationManager::instance().Language();
  for (size_t i = 0; i < options_.size(); ++i) {
    hr::Toggle* t = options_[i].toggle.Get();
    if (!t) continue;
    // The handlers are attached on each opening of the chooser, so the old ones go first; without
    // that, a second opening would make one tap run OnToggle twice. This also drops listeners
    // added by anyone else.
    t->onValueChanged.RemoveAllListeners();
    // Captures the index and not a pointer into options_; OnToggle checks it against the size
    // before use.
    t->onValueChanged.AddListener([this, i](bool on) { OnToggle(i, on); });
  }
  // Marks first without notifying, then the stored language's toggle on (its handler then
  // finds the language unchanged).
  for (LanguageOption& o : options_) {
    // Set silently, so merely opening the chooser does not run OnToggle with its click sound and
    // language check.
    if (hr::Toggle* t = o.toggle.Get()) t->SetOnWithoutNotify(o.language == current);
    if (hr::Node* m = o.marker.Get()) m->SetActive(o.language == current);
  }
}

void SetUpPanel::HideLanguage() {
  // Hides the chooser only; the settings panel beneath stays open.
  if (hr::Node* chooser = SelectLanguageObj.Get()) chooser->SetActive(false);
}

// Switching off only hides the marker; the sound and the language change belong to the toggle that
// goes on, so moving from one option to another acts once.
void SetUpPanel::OnToggle(size_t option, bool on) {
  if (option >= options_.size()) return;
  if (hr::Node* m = options_[option].marker.Get()) m->SetActive(on);
  if (!on) return;
  checkin_ui::PlayClick();
  // Picking the current language again skips the redraw of every shown panel.
  if (LocalizationManager::instance().Language() != options_[option].language)
    LanguageChange(options_[option].language);
}

void SetUpPanel::OnTutorial() {
  checkin_ui::PlayClick();
  // The stored data has to be cleared before the forced read below, or that read would bring the
  // old flags back.
  PlayerPrefsGame::ClearTutorialData();
  // The screens read the tutorial through the root's record: read it afresh so they see every
  // step pending at once, not the flags cached before the reset.
  if (GameMain* root = GameMain::instance()) root->GetDataMgr().GetTutorialData(true);
}

void SetUpPanel::LanguageChange(GameLanguages language) {
  // The language is switched before the loop, because the panels look their texts up while
  // redrawing. The loop takes in this panel too while it is shown, which updates the language name
  // and the On/Off labels.
  LocalizationManager::instance().Language(language);
  for (BasePanel* panel : UIManager::Instance()->GetAllShowedPanel()) {
    panel->RefreshPanel();
    panel->LocalizationRefresh();
  }
}

// The index counts within kGameLanguages, not options_, which has an order of its own. An index
// outside the list is logged and changes nothing.
void SetUpPanel::LanguageOnChange(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kGameLanguages))) {
    Debuger::LogWarning("language index " + std::to_string(index) + " is not a game language");
    return;
  }
  LanguageChange(kGameLanguages[index]);
}

}  // namespace hayride
