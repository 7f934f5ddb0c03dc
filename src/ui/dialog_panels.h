// The two modal message dialogs, opened through UIManager::ShowDialog_0Btn / ShowDialog_2Btn.
//
//   ShowdialogPanel_0Btn  a message; a tap anywhere ("BtnBG") closes it and runs its action
//   ShowdialogPanel_2Btn  a question; "BtnOK" and "BtnCancel" close it and run their action
//
// SetUpData takes [content, action] / [content, actionOK, actionCancel]: each element given
// replaces what the dialog held (an action of another type counts as none, text of another
// type leaves the text as it is); elements left out, or an empty array, keep the earlier ones.
// A button closes the dialog before it runs its action, so an action may open the next dialog
// (even this one again) and that one stays up.
#pragma once

#include <functional>

#include "engine/object.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class ShowdialogPanel_0Btn : public BasePanel {
 public:
  static constexpr const char* PanelName = "ShowdialogPanel_0Btn";

  void InitPanel() override;
  void SetUpData(const PanelData& panelData) override;

  hr::Text* content() const { return TxtContent.Get(); }

 private:
  void OnBG();

  hr::Ref<hr::Text> TxtContent;
  PanelAction action;
};

class ShowdialogPanel_2Btn : public BasePanel {
 public:
  static constexpr const char* PanelName = "ShowdialogPanel_2Btn";

  void InitPanel() override;
  void SetUpData(const PanelData& panelData) override;

  hr::Text* content() const { return TxtContent.Get(); }

 private:
  void OnOK();
  void OnCancel();

  hr::Ref<hr::Text> TxtContent;
  PanelAction actionOK;
  PanelAction actionCancel;
};

}  // namespace hayride
