/*
 * Keeps a single mask node directly beneath the pop-up on show, tinting or hiding it as the pop-up
 * asks. Each public call first runs Find, which looks the canvas and mask up again if the nodes it
 * held are gone. SetMaskWindow raises the canvas among its siblings and CancelMaskWindow lowers it
 * again, so the two work as a pair.
 */
#include "ui/ui_mask_mgr.h"

#include "core/debuger.h"
#include "core/sys_define.h"
#include "engine/math.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "util/script_utils.h"

namespace hayride {

namespace {

hr::Node* FindTagged(hr::Node* node, std::string_view tag) {
  if (node->CompareTag(tag)) return node;
  for (auto& ch : node->Children())
    if (hr::Node* hit = FindTagged(ch.get(), tag)) return hit;
  return nullptr;
}

// Text that does not parse gives a fully transparent colour rather than whatever the failed parse
// left in c.
hr::Color ParsedOrClear(const char* html) {
  hr::Color c;
  if (!hr::Color::FromHex(html, c)) return hr::Color(0, 0, 0, 0);
  return c;
}

}  // namespace

hr::Node* FindNodeWithTag(std::string_view tag) {
  if (!hr::Scene::HasCurrent()) return nullptr;
  for (auto& root : hr::Scene::Current().Roots())
    if (root->IsMarkedForDestroy()) continue;
    else if (hr::Node* hit = FindTagged(root.get(), tag)) return hit;
  return nullptr;
}

void UIMaskMgr::Find() {
  if (!_UICanvas.IsAlive()) {
    _UICanvas = FindNodeWithTag(SysDefine::TAG_MAINCANVAS);
    // The mask goes with its canvas, so one found under the old canvas is not used with a new one.
    _GoMaskPanel.Reset();
  }
  if (!_GoMaskPanel.IsAlive() && _UICanvas) _GoMaskPanel = ScriptUtils::FindTheChildNode(_UICanvas.Get(), kMaskNodeName);
}

hr::Node* UIMaskMgr::UICanvas() {
  Find();
  return _UICanvas.Get();
}

hr::Node* UIMaskMgr::MaskPanel() {
  Find();
  return _GoMaskPanel.Get();
}

void UIMaskMgr::SetMaskWindow(hr::Node* goDisplayUIForms, UIFormLucenyType lucenyType) {
  Find();
  hr::Node* canvas = _UICanvas.Get();
  hr::Node* mask = _GoMaskPanel.Get();
  if (!canvas || !mask) {
    Debuger::LogError("no modal mask: the canvas tagged MainCanvas needs a child named _UIMaskPanel");
    return;
  }
  canvas->SetAsLastSibling();
  // Stays null for Pentrate, which skips the block that would activate and tint the mask.
  const char* colour = nullptr;
  switch (lucenyType) {
    case UIFormLucenyType::Lucency: colour = SysDefine::UIMASK_RGBA_LUCENCY; break;
    case UIFormLucenyType::MiddleLucency: colour = SysDefine::UIMASK_RGBA_MIDDLELUCENCY; break;
    case UIFormLucenyType::LowLucency: colour = SysDefine::UIMASK_RGBA_LOWLUCENCY; break;
    case UIFormLucenyType::Pentrate:
      if (mask->IsActiveSelf()) mask->SetActive(false);
      break;
  }
  if (colour) {
    mask->SetActive(true);
    if (auto* image = mask->GetComponent<hr::Image>()) image->SetColor(ParsedOrClear(colour));
  }
  if (!goDisplayUIForms) return;
  if (hr::Node* parent = goDisplayUIForms->parent()) {
    mask->SetParent(parent, false);
    // The order of these two moves matters: siblings A, pop-up, B become A, B, mask, pop-up.
    mask->SetAsLastSibling();
  }
  goDisplayUIForms->SetAsLastSibling();
}

void UIMaskMgr::CancelMaskWindow() {
  Find();
  if (hr::Node* canvas = _UICanvas.Get()) canvas->SetAsFirstSibling();
  if (hr::Node* mask = _GoMaskPanel.Get(); mask && mask->IsActiveSelf()) mask->SetActive(false);
}

}  // namespace hayride
