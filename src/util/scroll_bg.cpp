#include "util/scroll_bg.h"

#include <cmath>

#include "core/debuger.h"
#include "core/game_main.h"
#include "core/settings/game_setting.h"
#include "engine/node.h"
#include "engine/time.h"

namespace hayride {

namespace {
// How far beyond the view's edge the tiles start, and how far out a tile must be to jump.
constexpr float kEdgeMargin = 0.1f;
}  // namespace

int ScrollBG::TilesNeeded(float tileWidth, float viewWidth) {
  if (!(tileWidth > 0)) return 0;
  return static_cast<int>(std::ceil((viewWidth + 2 * kEdgeMargin) / tileWidth)) + 1;
}

float ScrollBG::LayerSpeed() const {
  GameMain* root = GameMain::instance();
  if (!root) return 0;
  const BGSetting& s = root->GetGameSetting().bgSetting;
  switch (BGType) {
    case 1: return s.LayerSpeed1;
    case 2: return s.LayerSpeed2;
    case 3: return s.LayerSpeed3;
    default: return 0;
  }
}

void ScrollBG::Start() {
  sprites.clear();
  for (const auto& child : node()->Children())
    if (auto* sprite = child->GetComponent<hr::SpriteRenderer>()) sprites.emplace_back(sprite);
  if (sprites.empty()) return;

  spriteWidth = sprites.front()->bounds().extents.x * 2;
  if (!(spriteWidth > 0)) {
    Debuger::LogError(this, "ScrollBG on \"" + node()->name() + "\": the first tile has no width; the layer stays put");
    return;
  }
  GameMain* root = GameMain::instance();
  if (!root) {
    Debuger::LogError(this, "ScrollBG on \"" + node()->name() + "\": no GameMain to give the view size");
    return;
  }
  if (direction != 1 && direction != -1) direction = direction < 0 ? -1 : 1;
  node()->SetPosition({0, 0, 0});
  viewSize = root->ViewSize();

  const float d = static_cast<float>(direction);
  float x = (viewSize.x * 0.5f - spriteWidth * 0.5f + kEdgeMargin) * d;
  for (auto& sprite : sprites) {
    if (!sprite) continue;
    hr::Node* n = sprite->node();
    n->SetPosition({x, n->position().y, 0});
    x -= spriteWidth * d;
  }
  const int needed = TilesNeeded(spriteWidth, viewSize.x);
  if (static_cast<int>(sprites.size()) < needed)
    Debuger::LogWarningFormat(this, "ScrollBG on \"{0}\": {1} tiles of width {2} leave gaps in a view {3} wide; it needs {4}",
                              node()->name(), sprites.size(), spriteWidth, viewSize.x, needed);
  ready_ = true;
}

void ScrollBG::FixedUpdate() {
  if (!ready_ || !isScroll || sprites.empty()) return;
  // A tile removed from the scene leaves the layer.
  std::erase_if(sprites, [](const hr::Ref<hr::SpriteRenderer>& s) { return !s; });
  if (sprites.empty()) return;

  scrollSpeed = LayerSpeed();
  const float d = static_cast<float>(direction);

  // The trailing tile's outer edge, measured along the direction of travel: once it is past the
  // view's far edge (less the margin) the leading tile goes round to the back.
  hr::Node* last = sprites.back()->node();
  const float trailingEdge = last->position().x - d * spriteWidth * 0.5f;
  if (d * trailingEdge > -(viewSize.x * 0.5f + kEdgeMargin)) {
    auto first = sprites.front();
    sprites.erase(sprites.begin());
    sprites.push_back(first);
  }

  hr::Node* lead = sprites.front()->node();
  hr::Vec3 p = lead->position();
  p.x += d * hr::Time::DeltaTime() * scrollSpeed;
  lead->SetPosition(p);
  for (size_t i = 1; i < sprites.size(); ++i) {
    p.x -= spriteWidth * d;
    sprites[i]->node()->SetPosition(p);
  }
}

}  // namespace hayride
