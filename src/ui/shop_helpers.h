// Small helpers the shop screens share: sounds through the root's audio manager, redrawing a
// screen by its name, and a cell's item as the shared object its list holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/debuger.h"
#include "core/game_main.h"
#include "engine/ui/recycle_list.h"
#include "services/audio_mgr.h"
#include "ui/main_panel.h"
#include "ui/ui_manager.h"

namespace hayride {

// The running game, or null before it has started (a panel built on its own, in a tool or a
// test): the shop screens then show nothing and ignore their buttons. `opening` names the panel
// that is being opened, which logs the reason once.
inline GameMain* RunningGame(const char* opening = nullptr) {
  GameMain* root = GameMain::instance();
  if (!root && opening) Debuger::LogError(std::string(opening) + " shows nothing: the game has not started");
  return root;
}

// Plays one of the audio manager's interface sounds (none in a game without audio).
inline void PlaySound(void (AudioMgr::*play)()) {
  GameMain* root = GameMain::instance();
  if (AudioMgr* audio = root ? root->GetAudioMgr() : nullptr) (audio->*play)();
}

// The shown panel of that name, or null.
inline BasePanel* ShownPanelNamed(std::string_view name) {
  if (!UIManager::HasInstance()) return nullptr;
  for (BasePanel* p : UIManager::Instance()->GetAllShowedPanel())
    if (p && p->TypeName() == name) return p;
  return nullptr;
}

// Redraws the panel of that name when it is shown (the main menu, the gold counter).
inline void RefreshShownPanel(std::string_view name) {
  if (BasePanel* p = ShownPanelNamed(name)) p->RefreshPanel();
}

// The main menu when it is shown (the shops slide over it and it mirrors what they change).
inline MainPanel* ShownMainMenu() { return dynamic_cast<MainPanel*>(ShownPanelNamed("MainPanel")); }

// The item a cell was just bound to, shared with the list that holds it; a cell outside a list
// gets a view of the item that does not own it.
template <class T>
std::shared_ptr<T> SharedItem(const hr::RecycleCell& cell, hr::ScrollItemData& item) {
  if (const hr::Node* n = cell.node())
    if (auto* list = n->GetComponentInParent<hr::RecycleList>()) {
      const int i = cell.index();
      if (i >= 0 && i < static_cast<int>(list->ItemCount()) && list->items()[static_cast<size_t>(i)].get() == &item)
        return std::dynamic_pointer_cast<T>(list->items()[static_cast<size_t>(i)]);
    }
  return std::shared_ptr<T>(std::shared_ptr<void>(), dynamic_cast<T*>(&item));
}

}  // namespace hayride
