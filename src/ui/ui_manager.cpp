/*
 * Opens and closes panels by catalogue name and keeps track of those on show. OpenPanel loads the
 * panel, moves it to the front and lets its showMode choose the way in; ClosePanel uses the same
 * mode to choose the way out. The registry maps names to shown panels, while ReverseChange panels
 * also sit on a stack that decides which one returns. Init must come first, since it creates the
 * loader and finds the canvas layers that panels are attached to.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "core/setting_mananger.h"
#include "core/sys_define.h"
#include "engine/node_template.h"
#include "ui/dialog_panels.h"
#include "ui/ui_mask_mgr.h"

namespace hayride {

void UIManager::Init() {
  node()->MarkPersistent();
  prefabMgr = std::make_unique<PrefabManager<BasePanel>>();
  _DicCurrentShowUIForms.clear();
  _StaCurrentUIForms.clear();
  // Set before any panel can load, so each new one gets its types and its layer. Without a
  // catalogue the error is logged and the canvas is still set up.
  prefabMgr->SetOnLoadedPrefab([this](BasePanel* panel, const PrefabModel& model) { OnLoadedPanel(panel, model); });
  const SettingMananger* settings = SettingMananger::instance();
  if (const UIPrefabSetting* catalogue = settings ? settings->GetUIPrefabSetting() : nullptr)
    prefabMgr->LoadConfig(*catalogue);
  else
    Debuger::LogError("the panel catalogue is not loaded: no panel can open");
  FindCanvas();
}

// Forgets the panels without closing them.
void UIManager::Fini() {
  _DicCurrentShowUIForms.clear();
  _StaCurrentUIForms.clear();
}

void UIManager::LoadCatalogue(const UIPrefabSetting& setting) { prefabMgr->LoadConfig(setting); }

// Uses the canvas tagged in the scene, or else creates one from the root template and keeps it
// across scenes. If both fail, the layers stay empty and OnLoadedPanel leaves new panels where
// they are.
void UIManager::FindCanvas() {
  hr::Node* canvasNode = FindNodeWithTag(SysDefine::TAG_MAINCANVAS);
  if (!canvasNode) {
    std::vector<hr::JsonError> errors;
    canvasNode = hr::NodeTemplate::Instantiate(kRootTemplate, nullptr, &errors);
    if (canvasNode) canvasNode->MarkPersistent();
    else Debuger::LogError(errors.empty() ? std::string("no UI canvas") : errors.front().Message());
  }
  if (!canvasNode) return;
  UICanvas = canvasNode->GetComponent<hr::Canvas>();
  _NormalTran = canvasNode->FindChild("_normal");
  _FixedTran = canvasNode->FindChild("_fixed");
  _PopUpTran = canvasNode->FindChild("_popup");
  if (!UICanvas || !_NormalTran || !_FixedTran || !_PopUpTran)
    Debuger::LogError(canvasNode->Path() + ": the UI canvas needs a Canvas and the children _normal, _fixed and _popup");
}

hr::Node* UIManager::LayerRoot(UIFormType type) const {
  switch (type) {
    case UIFormType::Normal: return _NormalTran.Get();
    case UIFormType::Fixed: return _FixedTran.Get();
    case UIFormType::PopUp: return _PopUpTran.Get();
  }
  return nullptr;
}

void UIManager::OnLoadedPanel(BasePanel* panel, const PrefabModel& model) {
  // The types come first, because formType picks the layer on the next line. A model of another
  // kind leaves the panel's own types in place.
  if (const auto* ui = dynamic_cast<const UIPrefabModel*>(&model)) panel->SetupType(*ui);
  if (hr::Node* root = LayerRoot(panel->formType)) panel->node()->SetParent(root, false);
}

// Returns null for an unknown name and also for an entry whose panel has been destroyed.
BasePanel* UIManager::Showed(std::string_view name) const {
  for (const auto& [key, panel] : _DicCurrentShowUIForms)
    if (key == name) return panel.Get();
  return nullptr;
}

// Keeps one entry per name: opening a panel that is already registered leaves its live entry as it
// is.
void UIManager::Register(std::string_view name, BasePanel* panel) {
  for (auto& entry : _DicCurrentShowUIForms) {
    if (entry.first != name) continue;
    // A panel removed while registered leaves an empty entry: the new instance takes its place.
    if (!entry.second) entry.second = panel;
    return;
  }
  _DicCurrentShowUIForms.emplace_back(std::string(name), panel);
}

void UIManager::Unregister(std::string_view name) {
  std::erase_if(_DicCurrentShowUIForms, [&](const auto& entry) { return entry.first == name; });
}

// Returns a separate list, so callers can close panels while the registry changes underneath.
std::vector<BasePanel*> UIManager::GetAllShowedPanel() const {
  std::vector<BasePanel*> out;
  for (const auto& entry : _DicCurrentShowUIForms)
    if (BasePanel* p = entry.second.Get()) out.push_back(p);
  return out;
}

std::vector<std::string> UIManager::ShowedPanelNames() const {
  std::vector<std::string> out;
  for (const auto& entry : _DicCurrentShowUIForms)
    if (entry.second) out.push_back(entry.first);
  return out;
}

std::vector<BasePanel*> UIManager::StackedPanels() const {
  std::vector<BasePanel*> out;
  for (const auto& p : _StaCurrentUIForms)
    if (p) out.push_back(p.Get());
  return out;
}

void UIManager::BringToFront(BasePanel* panel) {
  hr::Node* n = panel->node();
  // The whole layer moves to the front as well, so a panel opened last also covers those in other
  // layers.
  if (hr::Node* root = n->parent()) root->SetAsLastSibling();
  n->SetAsLastSibling();
}

// Returns null if the panel can't be loaded. Otherwise the panel has already been opened when the
// caller gets it, so data passed to it afterwards arrives after Open.
BasePanel* UIManager::OpenPanel(std::string_view name) {
  BasePanel* panel = prefabMgr ? prefabMgr->LoadPrefab(name) : nullptr;
  if (!panel) return nullptr;
  // The mask is placed before the panel is moved, so the panel ends up last in its layer.
  if (panel->formType == UIFormType::PopUp) UIMaskMgr::instance().SetMaskWindow(panel->node(), panel->lucenyType);
  BringToFront(panel);
  switch (panel->showMode) {
    case UIFormsShowMode::Normal: LoadUIToCurrentCache(name, panel); break;
    case UIFormsShowMode::ReverseChange: PushUIFormToStack(name, panel); break;
    case UIFormsShowMode::HideOther: EnterUIFormsAndHideOther(name, panel); break;
  }
  return panel;
}

void UIManager::LoadUIToCurrentCache(std::string_view name, BasePanel* panel) {
  Register(name, panel);
  panel->Open();
}

// The panel below is frozen, not closed, and keeps its registry entry; PopUIFroms opens it again
// later.
void UIManager::PushUIFormToStack(std::string_view name, BasePanel* panel) {
  if (!_StaCurrentUIForms.empty())
    if (BasePanel* top = _StaCurrentUIForms.back().Get()) top->Freeze();
  _StaCurrentUIForms.emplace_back(panel);
  Register(name, panel);
  panel->Open();
}

void UIManager::EnterUIFormsAndHideOther(std::string_view name, BasePanel* panel) {
  // Without this check a second opening would close the panel itself along with the others.
  // OpenPanel has still brought it to the front.
  if (IsShowed(name)) return;
  for (BasePanel* shown : GetAllShowedPanel()) shown->Close();
  for (BasePanel* stacked : StackedPanels()) stacked->Close();
  Register(name, panel);
  panel->Open();
}

// Does nothing for a name that isn't shown. The panel is read again after its exit to release the
// mask, so its Close must leave the object alive.
void UIManager::ClosePanel(std::string_view name) {
  BasePanel* panel = Showed(name);
  if (!panel) return;
  const std::string key(name);  // `name` may point into the registry entry removed below
  switch (panel->showMode) {
    case UIFormsShowMode::Normal: ExitUIForms(key, panel); break;
    case UIFormsShowMode::ReverseChange: PopUIFroms(key); break;
    case UIFormsShowMode::HideOther: ExitUIFormsAndDisplayOther(key, panel); break;
  }
  if (panel->formType == UIFormType::PopUp) UIMaskMgr::instance().CancelMaskWindow();
}

void UIManager::ExitUIForms(std::string_view name, BasePanel* panel) {
  panel->Close();
  Unregister(name);
}

// Closes the last panel pushed, without comparing it with the name, so the named panel has to be
// the top one. With A below B, closing B removes B from the registry and the stack, then runs A's
// Open in full.
void UIManager::PopUIFroms(std::string_view name) {
  Unregister(name);
  if (_StaCurrentUIForms.size() > 1) {
    // Copied before pop_back, which destroys the stack's own reference.
    hr::Ref<BasePanel> top = _StaCurrentUIForms.back();
    _StaCurrentUIForms.pop_back();
    if (top) top->Close();
    if (BasePanel* below = _StaCurrentUIForms.back().Get()) below->Open();
  } else if (_StaCurrentUIForms.size() == 1) {
    hr::Ref<BasePanel> top = _StaCurrentUIForms.back();
    _StaCurrentUIForms.pop_back();
    if (top) top->Close();
  }
}

void UIManager::ExitUIFormsAndDisplayOther(std::string_view name, BasePanel* panel) {
  panel->Close();
  // Removed before the list is taken, so the loop doesn't close this panel a second time.
  Unregister(name);
  for (BasePanel* shown : GetAllShowedPanel()) shown->Close();
}

void UIManager::ShowDialog_2Btn(std::string content, std::function<void()> actionOK,
                                std::function<void()> actionCancel) {
  // The data goes by position: text, confirm action, cancel action. If the dialog can't open, the
  // request is dropped and neither action runs.
  if (BasePanel* dialog = OpenPanel(ShowdialogPanel_2Btn::PanelName))
    dialog->SetUpData({std::move(content), PanelAction(std::move(actionOK)), PanelAction(std::move(actionCancel))});
}

void UIManager::ShowDialog_0Btn(std::string content, std::function<void()> actionBG) {
  if (BasePanel* dialog = OpenPanel(ShowdialogPanel_0Btn::PanelName))
    dialog->SetUpData({std::move(content), PanelAction(std::move(actionBG))});
}

}  // namespace hayride
