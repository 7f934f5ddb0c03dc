// The panel catalogue: where each panel's template lies and how the panel behaves when shown
// (assets/settings/ui_prefabs.json, reached through SettingMananger::GetUIPrefabSetting).
//
//   {"models": [
//     {"prefabName": "TransitionPanel", "prefabPath": "panels/transition.json",
//      "formType": "Fixed", "showMode": "Normal", "lucenyType": "Pentrate"},
//     ...]}
//
// The enumerations are written by name or by value. Every prefabName is unique; a prefabPath
// is a .json template under the assets folder. A template that is not there yet is not a load
// error: opening that panel fails (see PrefabManager) and the rest of the game runs on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/item_settings.h"
#include "engine/json_reader.h"
#include "engine/resources.h"

namespace hayride {

// Which layer root of the UI canvas a panel goes under.
enum class UIFormType {
  Normal = 0,  // "_normal"
  Fixed = 1,   // "_fixed"
  PopUp = 2,   // "_popup"; opening it shows the modal mask, closing it hides the mask
};

enum class UIFormsShowMode {
  Normal = 0,         // shown alongside whatever is shown
  ReverseChange = 1,  // pushed on the return stack; closing it returns to the panel below
  HideOther = 2,      // hides every other shown panel while it is open
};

// How dark the modal mask behind a pop-up is.
enum class UIFormLucenyType {
  Lucency = 0,        // fully transparent (still catches taps)
  MiddleLucency = 1,  // black, alpha 128
  LowLucency = 2,     // black, alpha 200
  Pentrate = 3,       // no mask
};

hr::EnumNames<UIFormType> EnumNamesOf(UIFormType);
hr::EnumNames<UIFormsShowMode> EnumNamesOf(UIFormsShowMode);
hr::EnumNames<UIFormLucenyType> EnumNamesOf(UIFormLucenyType);

struct PrefabModel {
  virtual ~PrefabModel() = default;
  std::string prefabName;  // the registry key: the panel component's class name
  std::string prefabPath;  // the node template, relative to the assets folder
};

struct UIPrefabModel : PrefabModel {
  UIFormType formType = UIFormType::Normal;
  UIFormsShowMode showMode = UIFormsShowMode::Normal;
  UIFormLucenyType lucenyType = UIFormLucenyType::Lucency;
};

struct UIPrefabSetting : AbstractSetting {
  static constexpr std::string_view kFile = "settings/ui_prefabs.json";

  std::vector<UIPrefabModel> models;

  // The model named `name`, or null.
  const UIPrefabModel* Find(std::string_view name) const;

  // Reads and checks a catalogue file (relative to the assets folder). A failure names the
  // file, the JSON path and the reason.
  static hr::LoadResult<std::shared_ptr<const UIPrefabSetting>> Load(std::string_view rel = kFile);
  static hr::LoadResult<std::shared_ptr<const UIPrefabSetting>> Read(const hr::Json& doc,
                                                                     const std::string& displayName);
};

void ReadValue(hr::JsonReader& r, UIPrefabModel& model);
void ReadValue(hr::JsonReader& r, UIPrefabSetting& setting);

}  // namespace hayride
