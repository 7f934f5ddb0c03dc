#include "ui/dialog_panels.h"

#include <utility>

#include "ui/ui_manager.h"

namespace hayride {

namespace {

void SetText(hr::Text* text, const PanelData& data, size_t index) {
  if (!text) return;
  if (auto s = PanelText(data, index)) text->SetText(*s);
}

// A given element replaces the action; one of another type leaves no action.
void SetAction(PanelAction& action, const PanelData& data, size_t index) {
  if (index >= data.size()) return;
  const PanelAction* given = PanelArg<PanelAction>(data, index);
  action = given ? *given : PanelAction();
}

// Closes the dialog, then runs what its button stands for.
void CloseThenRun(const char* panelName, const PanelAction& action) {
  PanelAction run = action;  // the action may hand the dialog new data
  UIManager::Instance()->ClosePanel(panelName);
  if (run) run();
}

}  // namespace

void ShowdialogPanel_0Btn::InitPanel() {
  TxtContent = GetChildComponentByName<hr::Text>("TxtContent");
  AddBtnBtnEvent("BtnBG", [this] { OnBG(); });
}

void ShowdialogPanel_0Btn::SetUpData(const PanelData& panelData) {
  SetText(TxtContent.Get(), panelData, 0);
  SetAction(action, panelData, 1);
}

void ShowdialogPanel_0Btn::OnBG() { CloseThenRun(PanelName, action); }

void ShowdialogPanel_2Btn::InitPanel() {
  TxtContent = GetChildComponentByName<hr::Text>("TxtContent");
  AddBtnBtnEvent("BtnOK", [this] { OnOK(); });
  AddBtnBtnEvent("BtnCancel", [this] { OnCancel(); });
}

void ShowdialogPanel_2Btn::SetUpData(const PanelData& panelData) {
  SetText(TxtContent.Get(), panelData, 0);
  SetAction(actionOK, panelData, 1);
  SetAction(actionCancel, panelData, 2);
}

void ShowdialogPanel_2Btn::OnOK() { CloseThenRun(PanelName, actionOK); }
void ShowdialogPanel_2Btn::OnCancel() { CloseThenRun(PanelName, actionCancel); }

}  // namespace hayride
