/*
 * Puts the combo and perfect counters on the main canvas when they are needed and keeps a handle
 * to each. A call reuses the counter its handle holds, or instantiates a new one when that is gone
 * or already closing. It then sets the number and asks for a delayed close, whose handler empties
 * the handle.
 */
#include "gameplay/vfx/level_counters.h"

#include "core/debuger.h"
#include "core/sys_define.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "gameplay/vfx/digit_counter_vfx.h"
#include "util/timer_obj.h"

namespace hayride {

hr::Node* MainCanvasRoot() {
  if (!hr::Engine::HasCurrent()) return nullptr;
  // A canvas already marked for destruction is passed over, since counters attached to it would go
  // down with it.
  for (hr::Canvas* c : hr::Engine::Current().scene().FindObjectsOfType<hr::Canvas>(true))
    if (c->node()->tag() == SysDefine::TAG_MAINCANVAS && !c->node()->IsMarkedForDestroy()) return c->node();
  hr::Node* n = hr::Node::Create(SysDefine::TAG_MAINCANVAS);
  n->SetTag(SysDefine::TAG_MAINCANVAS);
  n->AddComponent<hr::Canvas>();
  return n;
}

LevelCounters* LevelCounters::For() {
  // Kept between calls: a combo reports several times a second, and the scene need not be
  // searched each time. The handle empties when the canvas goes (a new game, a test).
  static hr::Ref<LevelCounters> cached;
  if (cached.IsAlive()) return cached.Get();
  hr::Node* canvas = MainCanvasRoot();
  if (!canvas) return nullptr;
  LevelCounters* c = canvas->GetComponent<LevelCounters>();
  if (!c) c = canvas->AddComponent<LevelCounters>();
  cached = c;
  return c;
}

namespace {

template <class T>
T* Instantiate(const std::string& prefab, hr::Node* parent) {
  hr::Node* n = hr::NodeTemplate::Instantiate(prefab, parent);
  T* vfx = n ? n->GetComponent<T>() : nullptr;
  // A template without the counter component is destroyed again, so no ownerless node stays on the
  // canvas.
  if (n && !vfx) {
    Debuger::LogError(prefab + " has no counter on its top node");
    hr::Node::Destroy(n);
  }
  return vfx;
}

}  // namespace

void LevelCounters::ContinueScoreHandler(int continueCount, TimerObj* timer) {
  if (!timer) return;
  // The handler holds a handle instead of a bare this, because it runs later and the component may
  // be gone by then.
  auto forget = [self = hr::Ref<LevelCounters>(this)] {
    if (LevelCounters* c = self.Get()) c->comboObj = nullptr;
  };
  ComboVFX* shown = comboObj.Get();
  // With the timer playing, a count of 1 changes nothing and a count of 2 shows the counter. A
  // stopped timer closes a shown counter whatever the count.
  if (continueCount > 1 && timer->status() == TimerStatus::playing) {
    if (!shown || shown->IsClosing()) {
      shown = Instantiate<ComboVFX>(comboPrefab, node());
      comboObj = shown;
      if (!shown) return;
    }
    shown->SetCombo(continueCount);
    shown->CloseDely(timer->duration, forget);
  } else if (timer->status() == TimerStatus::stop && shown) {
    shown->CloseDely(0.02f, forget);
  }
}

void LevelCounters::PerfectShow(int perfectNum) {
  PerfectVFX* shown = perfectObj.Get();
  if (!shown || shown->IsClosing()) {
    shown = Instantiate<PerfectVFX>(perfectPrefab, node());
    perfectObj = shown;
    if (!shown) return;
  }
  shown->SetCombo(perfectNum);
  shown->CloseDely(PerfectDuration, [self = hr::Ref<LevelCounters>(this)] {
    if (LevelCounters* c = self.Get()) c->perfectObj = nullptr;
  });
}

}  // namespace hayride
