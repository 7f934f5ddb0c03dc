// GameLogicController: the level in play.
#pragma once

#include "engine/callback.h"
#include "engine/component.h"

namespace hayride {

class AbstractItem;

class GameLogicController : public hr::Component {
 public:
  // Raised when a weapon touches an attackable item.
  hr::CallbackList<AbstractItem*> OnSwipeTrigger;
  void SkillSwipeDelegate(AbstractItem* item) { OnSwipeTrigger.Invoke(item); }
};

}  // namespace hayride
