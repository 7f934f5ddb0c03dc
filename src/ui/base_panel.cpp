#include "ui/base_panel.h"

#include "engine/log.h"

namespace hayride {

std::optional<std::string> PanelText(const PanelData& data, size_t index) {
  if (const auto* s = PanelArg<std::string>(data, index)) return *s;
  if (const auto* p = PanelArg<const char*>(data, index); p && *p) return std::string(*p);
  return std::nullopt;
}

void BasePanel::Open() {
  node()->SetActive(true);
  RefreshPanel();
  LocalizationRefresh();
}

void BasePanel::Close() { node()->SetActive(false); }

void BasePanel::SetupType(const UIPrefabModel& model) {
  formType = model.formType;
  lucenyType = model.lucenyType;
  showMode = model.showMode;
}

hr::Button* BasePanel::AddBtnBtnEvent(std::string_view name, std::function<void()> action) {
  hr::Button* button = GetChildComponentByName<hr::Button>(name);
  if (!button) {
    // Straight to the platform log: a missing button is a template fault worth seeing in any build.
    hr::Log::Warning("btn name is not found!");
    return nullptr;
  }
  button->onClick.AddListener(std::move(action));
  return button;
}

}  // namespace hayride
