// UIManager: owns every panel. It reads the panel catalogue, creates each panel from its
// template on first use (and keeps it), places it under one of the UI canvas's three layer
// roots ("_normal", "_fixed", "_popup"), shows and hides panels by their show mode, keeps the
// registry of shown panels and the return stack, and asks UIMaskMgr to dim behind pop-ups.
// Screens never create each other: they call OpenPanel / ClosePanel / GetShowedPanel.
//
//   UIManager::Instance()->OpenPanel<TransitionPanel>()->SetCallBack(swapScreens, nullptr);
//   if (auto* main = UIManager::Instance()->GetShowedPanel<MainPanel>()) main->RefreshPanel();
//   UIManager::Instance()->ShowDialog_2Btn(text, onOk, onCancel);
//
// The canvas is the node tagged "MainCanvas" (the root template carries it, from
// assets/panels/ui_root.json). When none exists the manager builds that template itself, so
// there is always somewhere to put panels.
//
// Opening a name the catalogue lacks (or whose template cannot be built) logs
// "prefab {0} is not exit!" and changes nothing; closing a name that is not shown does nothing;
// asking for a panel that is not shown logs "panel isn`t show" and answers null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/debuger.h"
#include "core/singleton.h"
#include "engine/object.h"
#include "engine/ui/canvas.h"
#include "ui/base_panel.h"
#include "ui/prefab_manager.h"
#include "ui/ui_prefab_setting.h"

namespace hayride {

class UIManager : public MonoSingleton<UIManager> {
 public:
  static constexpr std::string_view kRootTemplate = "panels/ui_root.json";

  void Init() override;
  void Fini() override;

  BasePanel* OpenPanel(std::string_view name);
  template <class T>
  T* OpenPanel() {
    return dynamic_cast<T*>(OpenPanel(hr::TypeNameOf<T>()));
  }

  void ClosePanel(std::string_view name);
  template <class T>
  void ClosePanel() {
    std::string name = hr::TypeNameOf<T>();
    if (IsShowed(name)) ClosePanel(name);
  }

  template <class T>
  T* GetShowedPanel() {
    BasePanel* p = Showed(hr::TypeNameOf<T>());
    if (!p) {
      Debuger::LogWarning("panel isn`t show");
      return nullptr;
    }
    return dynamic_cast<T*>(p);
  }

  template <class T>
  void PanelInfront() {
    BasePanel* p = Showed(hr::TypeNameOf<T>());
    if (!p) {
      Debuger::LogWarning("panel isn`t show");
      return;
    }
    BringToFront(p);
  }

  // The shown panels, in registry order.
  std::vector<BasePanel*> GetAllShowedPanel() const;

  void ShowDialog_2Btn(std::string content, std::function<void()> actionOK, std::function<void()> actionCancel);
  void ShowDialog_0Btn(std::string content, std::function<void()> actionBG);

  // --- queries for tools, scripts and tests ------------------------------------------------
  bool IsShowed(std::string_view name) const { return Showed(name) != nullptr; }
  // The shown panel of that name, or null (no warning: for tools and bots that probe).
  BasePanel* FindShowed(std::string_view name) const { return Showed(name); }
  std::vector<std::string> ShowedPanelNames() const;
  // The return stack, bottom first.
  std::vector<BasePanel*> StackedPanels() const;
  hr::Node* LayerRoot(UIFormType type) const;
  hr::Canvas* Canvas() const { return UICanvas.Get(); }
  PrefabManager<BasePanel>& Prefabs() { return *prefabMgr; }
  // Re-reads the catalogue (after the settings changed; tests).
  void LoadCatalogue(const UIPrefabSetting& setting);

 private:
  void OnLoadedPanel(BasePanel* panel, const PrefabModel& model);
  BasePanel* Showed(std::string_view name) const;
  void Register(std::string_view name, BasePanel* panel);
  void Unregister(std::string_view name);
  void BringToFront(BasePanel* panel);
  void FindCanvas();

  void LoadUIToCurrentCache(std::string_view name, BasePanel* panel);
  void PushUIFormToStack(std::string_view name, BasePanel* panel);
  void EnterUIFormsAndHideOther(std::string_view name, BasePanel* panel);
  void ExitUIForms(std::string_view name, BasePanel* panel);
  void PopUIFroms(std::string_view name);
  void ExitUIFormsAndDisplayOther(std::string_view name, BasePanel* panel);

  std::unique_ptr<PrefabManager<BasePanel>> prefabMgr;
  std::vector<std::pair<std::string, hr::Ref<BasePanel>>> _DicCurrentShowUIForms;
  std::vector<hr::Ref<BasePanel>> _StaCurrentUIForms;
  hr::Ref<hr::Node> _NormalTran, _FixedTran, _PopUpTran;
  hr::Ref<hr::Canvas> UICanvas;
};

}  // namespace hayride
