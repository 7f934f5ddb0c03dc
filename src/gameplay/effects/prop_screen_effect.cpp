/*
 * Sets up a badge and two view-sized sprites, then keeps them centred on the camera. Start finds
 * the sprites, sizes effect2 and effect3, starts the fades and the badge's pulse, and places the
 * overlay; after that LateUpdate only moves it. The stretch is worked out once, from the camera's
 * view at that moment.
 */
#include "gameplay/effects/prop_screen_effect.h"

#include "core/debuger.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/color_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween.h"
#include "util/sprite2d_helper.h"

namespace hayride {

namespace {

hr::SpriteRenderer* FindSprite(hr::Node* root, const char* name) {
  // The search goes depth first over root and its descendants, and later siblings are visited
  // before earlier ones. The first node with the name ends it, even when that node has no
  // SpriteRenderer and the result is null.
  std::vector<hr::Node*> stack{root};
  while (!stack.empty()) {
    hr::Node* n = stack.back();
    stack.pop_back();
    if (n->name() == name) return n->GetComponent<hr::SpriteRenderer>();
    for (const auto& c : n->Children()) stack.push_back(c.get());
  }
  return nullptr;
}

// A nine-slice sprite (a panel) is drawn at the view's size with its corners kept, so a frame
// keeps the same width all round; any other sprite is stretched by its node's scale.
void StretchOverView(hr::SpriteRenderer* r, const hr::Camera* camera) {
  if (!r || !r->sprite || !camera) return;
  if (r->sliced && r->sprite->HasBorder()) {
    hr::Vec2 view = Sprite2DHelper::Get2DViewSize(camera);
    r->drawSize = hr::Vec2{view.x * 1.04f, view.y * 1.04f};
    // The size is already in drawSize, so the scale must be 1 or it would stretch the borders too.
    // A view of 10 × 20 gives a drawSize of 10.4 × 20.8.
    r->node()->SetLocalScale({1, 1, 1});
    return;
  }
  hr::Vec2 k = Sprite2DHelper::ScaleSpriteToScreenSize(camera, r->sprite.get(), false);
  r->node()->SetLocalScale({k.x * 1.04f, k.y * 1.04f, 1});
}

void FadeIn(hr::SpriteRenderer* r, float alpha) {
  if (!r) return;
  r->SetAlpha(0);
  hr::ColorTweens::Fade(r, alpha, 0.2f)->SetEase(hr::Ease::Linear)->SetUpdate(true);
}

}  // namespace

void PropScreenEffect::Start() {
  spriteRender_1 = FindSprite(node(), "effect1");
  spriteRender_2 = FindSprite(node(), "effect2");
  spriteRender_3 = FindSprite(node(), "effect3");
  // A missing sprite is logged but does not stop the setup: the helpers and the badge block skip
  // null, so the sprites that were found still work.
  if (!spriteRender_1 || !spriteRender_2 || !spriteRender_3)
    Debuger::LogError(this, "an overlay without the sprites effect1, effect2 and effect3");
  const hr::Camera* camera = hr::Camera::Main();
  StretchOverView(spriteRender_2.Get(), camera);
  StretchOverView(spriteRender_3.Get(), camera);
  FadeIn(spriteRender_1.Get(), sprite1Fade);
  FadeIn(spriteRender_2.Get(), sprite2Fade);
  FadeIn(spriteRender_3.Get(), sprite3Fade);
  if (hr::SpriteRenderer* badge = spriteRender_1.Get()) {
    hr::Node* n = badge->node();
    n->SetLocalScale({0.5f, 0.5f, 1});
    hr::Tweens::Scale(n, 0.55f, zoomDuration)
        ->SetEase(hr::Ease::Linear)
        ->SetLoops(-1, hr::LoopType::Yoyo)
        ->SetUpdate(true);
  }
  // Places the overlay at once instead of waiting for the first LateUpdate.
  FollowCamera();
}

void PropScreenEffect::LateUpdate() { FollowCamera(); }

void PropScreenEffect::FollowCamera() {
  const hr::Camera* camera = hr::Camera::Main();
  if (!camera) return;
  hr::Vec3 c = camera->node()->position();
  node()->SetPosition({c.x, c.y, 0});
}

}  // namespace hayride
