/*
 * Creates a ring of short-lived image nodes under its own node and animates each outward with
 * tweens on real time. Play first removes pieces still in flight, then builds the new ones; each
 * piece is destroyed when its fade completes. Pieces are recognised by their node name, which Play
 * and Live share.
 */
#include "ui/shop_burst.h"

#include <cmath>

#include "engine/node.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "gameplay/items/item_art.h"

namespace hayride {

namespace {
constexpr const char* kPieceName = "BurstPiece";
}

void UIShopBurst::Play() {
  hr::Node* self = node();
  if (!self) return;
  // A restart clears the pieces still flying.
  for (const auto& child : self->Children())
    if (child->name() == kPieceName && !child->IsMarkedForDestroy()) {
      hr::Tweens::Kill(child.get());
      hr::Node::Destroy(child.get());
    }
  // Tested after the clearing, so an empty setup still removes old pieces; an empty list would
  // also make the modulo below divide by zero.
  if (pieces.empty() || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    hr::Node* piece = hr::Node::Create(kPieceName, self);
    auto* rect = piece->AddComponent<hr::RectTransform>();
    rect->SetSizeDelta({pieceSize, pieceSize});
    auto* image = piece->AddComponent<hr::Image>(LoadSpriteRef(SpriteRef{pieces[i % pieces.size()]}));
    image->preserveAspect = true;
    image->raycastTarget = false;
    // An even ring with a little irregularity, the same every time.
    const float angle = (static_cast<float>(i) + 0.35f * std::sin(static_cast<float>(i) * 2.7f)) * 6.2831853f /
                        static_cast<float>(count);
    // The distance lies between 0.7 and 1 times the radius, 182 to 260 at the default. The angle
    // strays at most 0.35 of a slot, so neighbours never swap places.
    const float reach = radius * (0.7f + 0.3f * std::fabs(std::sin(static_cast<float>(i) * 1.3f)));
    const hr::Vec2 end{std::cos(angle) * reach, std::sin(angle) * reach};
    hr::UiTweens::AnchorPos(rect, end, kSeconds)->SetEase(hr::Ease::OutCubic)->SetUpdate(true);
    piece->SetLocalScale({0.4f, 0.4f, 1});
    // Growing takes 0.21 s and shrinking 0.49 s, together the full 0.7 s.
    auto grow = hr::Tweens::Scale(piece, 1.2f, kSeconds * 0.3f)->SetEase(hr::Ease::OutBack)->SetUpdate(true);
    auto shrink = hr::Tweens::Scale(piece, 0.2f, kSeconds * 0.7f)->SetEase(hr::Ease::InQuad)->SetUpdate(true);
    auto seq = hr::Tweens::Sequence();
    seq->Append(grow)->Append(shrink)->SetTarget(piece);
    seq->SetUpdate(true);
    hr::Tweens::Rotate(piece, (i % 2 ? 1.0f : -1.0f) * 200.0f, kSeconds)->SetUpdate(true);
    hr::UiTweens::Fade(image, 0, kSeconds * 0.5f)
        ->SetDelay(kSeconds * 0.5f)
        ->SetUpdate(true)
        ->OnComplete([piece] { hr::Node::Destroy(piece); });
  }
}

int UIShopBurst::Live() const {
  int live = 0;
  if (!node()) return 0;
  for (const auto& child : node()->Children())
    if (child->name() == kPieceName && !child->IsMarkedForDestroy()) ++live;
  return live;
}

}  // namespace hayride
