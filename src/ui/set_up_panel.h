// SetUpPanel: the settings pop-up. Big switches for the sound ("BtnVolume") and the vibration
// ("BtnVibrate"), each crossed out by its "ImgDIsable" while off; "BtnLanguage" opens the
// language chooser ("SelectLanguageObj") with one toggle per language, and picking one redraws
// every shown panel in it at once; "BtnTutorial" replays the tutorial from its first step;
// "BtnAbout" opens AboutPanel; "BtnAppraise" is the rating button.
#pragma once

#include <vector>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "services/localization_asset.h"
#include "ui/base_panel.h"

namespace hayride {

class SetUpPanel : public BasePanel {
 public:
  static constexpr const char* panelName = "SetUpPanel";

  void InitPanel() override;
  void RefreshPanel() override;
  void Close() override;

  void OnVolume();
  void OnVibrate();
  void OnLanguage();    // shows the chooser with the stored language's toggle on
  void HideLanguage();  // hides it
  void OnTutorial();

  // Switches the language and redraws every shown panel.
  static void LanguageChange(GameLanguages language);
  // The same for the index-th language in value order (zh_cn, en, zh_tw).
  static void LanguageOnChange(int index);

  hr::Node* volumeDisabled() const { return volumeOff_.Get(); }
  hr::Node* vibrateDisabled() const { return vibrateOff_.Get(); }
  hr::Node* languageChooser() const { return SelectLanguageObj.Get(); }
  hr::Toggle* toggle(GameLanguages language) const;

 private:
  struct LanguageOption {
    GameLanguages language;
    hr::Ref<hr::Toggle> toggle;
    hr::Ref<hr::Node> marker;
  };
  void OnToggle(size_t option, bool on);
  void ShowSwitch(hr::Node* disabled, hr::Text* state, bool on);

  hr::Ref<hr::Node> volumeOff_, vibrateOff_;
  hr::Ref<hr::Text> TxtVolumeState, TxtVibrateState, TxtLanguageName;
  hr::Ref<hr::Node> SelectLanguageObj;
  std::vector<LanguageOption> options_;
};

}  // namespace hayride
