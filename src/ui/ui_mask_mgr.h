// UIMaskMgr: the one modal mask of the UI, a full-screen image ("_UIMaskPanel" under the canvas
// tagged "MainCanvas") that dims and blocks whatever lies beneath a pop-up.
//
// SetMaskWindow puts the mask directly beneath the pop-up, in the pop-up's layer, coloured by
// the pop-up's luceny type (Pentrate hides it). CancelMaskWindow hides it. There is one mask for
// all pop-ups: a second pop-up takes it, and closing any pop-up hides it.
#pragma once

#include "core/singleton.h"
#include "engine/node.h"
#include "engine/object.h"
#include "ui/ui_prefab_setting.h"

namespace hayride {

class UIMaskMgr : public SingletonClass<UIMaskMgr> {
 public:
  static constexpr const char* kMaskNodeName = "_UIMaskPanel";

  void SetMaskWindow(hr::Node* goDisplayUIForms, UIFormLucenyType lucenyType);
  void CancelMaskWindow();

  // The canvas and the mask node (looked up again when the scene that held them is gone).
  hr::Node* UICanvas();
  hr::Node* MaskPanel();

 private:
  void Find();

  hr::Ref<hr::Node> _UICanvas;
  hr::Ref<hr::Node> _GoMaskPanel;
};

// The first node tagged `tag`, depth first over the scene's roots (inactive nodes included).
hr::Node* FindNodeWithTag(std::string_view tag);

}  // namespace hayride
