/*
 * Runs one tint sprite through fades while keeping it over the view. Start prepares the sprite and
 * begins the first fade, FollowCamera refits position and scale each LateUpdate, and TweenFade and
 * CloseEffect replace the current fade with a new one. These share spriteRender_1, and without
 * that sprite no fade runs.
 */
#include "gameplay/effects/boss_screen_effect.h"

#include "core/game_main.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/color_target.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween.h"
#include "gameplay/items/item_art.h"
#include "util/sprite2d_helper.h"

namespace hayride {

namespace {
hr::Camera* ViewCamera() {
  GameMain* root = GameMain::instance();
  hr::Camera* cam = root ? root->GameCamera() : nullptr;
  return cam ? cam : hr::Camera::Main();
}
}  // namespace

void BossScreenEffect::Find() {
  // The lookup runs once and is then kept. TweenFade and CloseEffect call it too, so they do not
  // depend on Start having found the sprite.
  if (spriteRender_1) return;
  if (hr::Node* n = node()->FindChild("effect1")) spriteRender_1 = n->GetComponent<hr::SpriteRenderer>();
}

// With from 0.2, to 0.8 and a curve value of 0.5, the result is 0.2 + 0.5 × 0.6 = 0.5.
float BossScreenEffect::TargetAlpha(float value) const { return from + curve.Evaluate(value) * (to - from); }

void BossScreenEffect::Start() {
  Find();
  hr::SpriteRenderer* r = spriteRender_1.Get();
  if (!r) return;
  if (!picture.empty())
    if (hr::SpritePtr sprite = LoadSpriteRef(picture)) r->sprite = sprite;
  r->drawSize.reset();
  hr::Camera* cam = ViewCamera();
  if (cam && r->sprite) {
    hr::Vec2 k = Sprite2DHelper::ScaleSpriteToScreenSize(cam, r->sprite.get(), false);
    r->node()->SetLocalScale({k.x * 1.04f, k.y * 1.04f, 1});
  }
  FollowCamera();
  r->SetAlpha(0);
  hr::ColorTweens::Fade(r, from, tweenDuration)->SetUpdate(true);
}

void BossScreenEffect::LateUpdate() { FollowCamera(); }

void BossScreenEffect::FollowCamera() {
  hr::Camera* cam = ViewCamera();
  if (!cam) return;
  hr::Vec3 c = cam->node()->position();
  node()->SetPosition({c.x, c.y, 0});
  // The tint covers the view however far the camera zooms in or out.
  if (hr::SpriteRenderer* r = spriteRender_1.Get(); r && r->sprite) {
    hr::Vec2 k = Sprite2DHelper::ScaleSpriteToScreenSize(cam, r->sprite.get(), false);
    r->node()->SetLocalScale({k.x * 1.04f, k.y * 1.04f, 1});
  }
}

void BossScreenEffect::TweenFade(float value) {
  Find();
  hr::SpriteRenderer* r = spriteRender_1.Get();
  if (!r) return;
  // The running fade is stopped first, or two tweens would write the same alpha when hits follow
  // quickly.
  hr::Tweens::Kill(r);
  hr::ColorTweens::Fade(r, TargetAlpha(value), tweenDuration)->SetUpdate(true);
}

void BossScreenEffect::CloseEffect() {
  Find();
  hr::SpriteRenderer* r = spriteRender_1.Get();
  if (!r) return;
  hr::Tweens::Kill(r);
  hr::ColorTweens::Fade(r, 0, closeDuration)->SetUpdate(true);
}

}  // namespace hayride
