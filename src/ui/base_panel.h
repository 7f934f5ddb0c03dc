// BasePanel: the component behind every screen. The panel manager creates a panel from its
// template on first use and keeps it for the run; the catalogue, not the panel, decides the
// panel's layer, show mode and mask (copied in every time the panel is handed out).
//
// Lifecycle as a panel sees it:
//   InitPanel     once, when the component is created (look widgets up by node name, attach
//                 button handlers); the catalogue entry is not applied yet
//   Open          every time it is opened: shows the node, then RefreshPanel, then
//                 LocalizationRefresh; overrides call the base and add their own work
//   RefreshPanel  redraw everything from the game state
//   Freeze        when a ReverseChange panel is pushed above it
//   Close         hides the node
//   SetUpData     arguments handed over by whoever opened it (the dialogs)
//
// A panel template's top node must be active, so the component is created with it.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "services/localization_manager.h"
#include "ui/ui_prefab_setting.h"
#include "util/script_utils.h"

namespace hayride {

// Arguments for SetUpData: any values, read back by type with PanelArg.
using PanelData = std::vector<std::any>;
using PanelAction = std::function<void()>;

// Element `index` of `data` as a T, or null when it is absent or of another type.
template <class T>
const T* PanelArg(const PanelData& data, size_t index) {
  if (index >= data.size()) return nullptr;
  return std::any_cast<T>(&data[index]);
}
// Element `index` as text (a std::string or a string literal), or nothing.
std::optional<std::string> PanelText(const PanelData& data, size_t index);

class BasePanel : public hr::Component, public ILocalization {
 public:
  UIFormType formType = UIFormType::Normal;
  UIFormLucenyType lucenyType = UIFormLucenyType::Lucency;
  UIFormsShowMode showMode = UIFormsShowMode::Normal;

  // The creation hook: runs InitPanel.
  void Awake() override { InitPanel(); }

  virtual void InitPanel() {}
  void LocalizationRefresh() override {}
  virtual void Open();
  virtual void Freeze() {}
  virtual void Close();
  virtual void RefreshPanel() {}
  virtual void SetUpData(const PanelData& /*panelData*/) {}

  void SetupType(const UIPrefabModel& model);

  // The T on the first descendant named `name` of the panel's node (or of `parent`), or null.
  template <class T>
  T* GetChildComponentByName(std::string_view name) const {
    return ScriptUtils::GetChildComponetScript<T>(node(), name);
  }
  template <class T>
  T* GetChildComponentByName(std::string_view name, const hr::Node* parent) const {
    return ScriptUtils::GetChildComponetScript<T>(parent, name);
  }

  // Adds `action` to the click handlers of the button on the descendant named `name` and
  // answers the button; without one, warns "btn name is not found!" and answers null.
  hr::Button* AddBtnBtnEvent(std::string_view name, std::function<void()> action);
};

}  // namespace hayride
