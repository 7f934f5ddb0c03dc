// Speech bubbles and the lines they say.
//
// DialogBox sits on a bubble node: Show(text, seconds) pops the bubble up (scale 0 → 1 in
// 0.2 s), holds it, then shrinks it away; a tap on the bubble shrinks it at once. A Show while a
// show is running (growing, holding or shrinking) is ignored, so a bubble never restarts before
// it has closed. Short texts stay on one line with the bubble fitted round them; a text wider
// than `fontCountMax` characters of the font size wraps at that width. The bubble's background
// is the text's size plus the padding on each side. The animation runs on real time.
//
// DialogText holds authored lines (the farm's chatter); DialogLabelSetting holds, per farm
// animal, the localization keys of that animal's lines (assets/settings/dialog_label.json).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/item_settings.h"
#include "engine/component.h"
#include "engine/json_reader.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace hayride {

struct StringListObj {
  std::vector<std::string> strs;
};
void ReadValue(hr::JsonReader& r, StringListObj& list);

class DialogBox : public hr::Component {
 public:
  static constexpr float kPopSeconds = 0.2f;

  hr::Ref<hr::Text> TxtContent;
  hr::Ref<hr::Image> ImgBG;
  float paddingX = 24;
  float paddingY = 16;
  float fontCountMin = 4;  // authored, not read
  float fontCountMax = 12;

  bool isShow() const { return isShow_; }

  void Show(std::string_view content, float duration);
  void Close();
  void SetContent(std::string_view text);

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void FitBackground();

  bool isShow_ = false;
  bool laidOut_ = false;
  bool fitHeight_ = false;
  hr::SequencePtr curSequence;
};

class DialogText : public hr::Component {
 public:
  std::vector<std::string> truck;
  std::vector<std::string> character;
  std::vector<std::string> billboard;
  std::vector<std::string> shop;
  std::vector<StringListObj> chicken;

  // The instance created last (null once it is gone).
  static DialogText* Instance() { return instance_.Get(); }
  void Awake() override { instance_ = this; }

 private:
  static inline hr::Ref<DialogText> instance_;
};

struct DialogLabelSetting : AbstractSetting {
  static constexpr std::string_view kFile = "settings/dialog_label.json";

  // One entry per farm animal index: the localization keys of its lines.
  std::vector<StringListObj> chicken;

  static hr::LoadResult<std::shared_ptr<const DialogLabelSetting>> Load(std::string_view rel = kFile);
};
void ReadValue(hr::JsonReader& r, DialogLabelSetting& setting);

}  // namespace hayride
