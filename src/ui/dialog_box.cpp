/*
 * Loads the lines for speech bubbles and runs the bubble's life on screen. Show sets the text,
 * fits the bubble and starts a grow, hold and close sequence; Close replaces whatever sequence is
 * running with a shrink. isShow_ spans that whole path and is cleared only by the shrink's last
 * callback. LateUpdate keeps refitting the background to the text.
 */
#include "ui/dialog_box.h"

#include <cmath>
#include <utility>

#include "engine/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace hayride {

void ReadValue(hr::JsonReader& r, StringListObj& list) {
  if (!r.ExpectObject()) return;
  r.Field("strs", list.strs);
  r.RejectUnknown();
}

void ReadValue(hr::JsonReader& r, DialogLabelSetting& setting) {
  if (!r.ExpectObject()) return;
  r.Field("chicken", setting.chicken);
  r.RejectUnknown();
}

// Gives back either a value or an error: a document that cannot be loaded, or one that the reader
// objects to, returns early with the value still unset.
hr::LoadResult<std::shared_ptr<const DialogLabelSetting>> DialogLabelSetting::Load(std::string_view rel) {
  hr::LoadResult<std::shared_ptr<const DialogLabelSetting>> out;
  auto doc = hr::Resources::LoadJson(rel);
  if (!doc) {
    out.error = doc.error;
    return out;
  }
  auto setting = std::make_shared<DialogLabelSetting>();
  hr::JsonReader r(*doc.value, hr::Resources::DisplayName(rel));
  r.Read(*setting);
  if (!r.IsOk()) {
    out.error = r.FirstError();
    return out;
  }
  out.value = std::move(setting);
  return out;
}

// --- DialogBox ---------------------------------------------------------------------------------

void DialogBox::Awake() { node()->SetLocalScale({0, 0, 1}); }

void DialogBox::OnEnable() {
  // Runs once per bubble. A second pass would shift the text by the padding again and add another
  // Close listener.
  if (laidOut_) return;
  laidOut_ = true;
  // Keep the text off the bubble's edge on the side its pivot sits on.
  if (hr::Text* text = TxtContent.Get()) {
    hr::RectTransform* rt = hr::EnsureRect(text->node());
    // With a padding of 24, a pivot of 0 moves the text by +24, a pivot of 1 by -24, and 0.5 or
    // 0.3 not at all.
    auto offset = [](float pivot, float padding) {
      if (std::fabs(pivot - 0.5f) < 0.01f) return 0.0f;
      if (pivot < 0.1f) return padding;
      if (std::fabs(pivot - 1.0f) < 0.1f) return -padding;
      return 0.0f;
    };
    hr::Vec2 p = rt->pivot();
    rt->SetAnchoredPosition(rt->anchoredPosition() + hr::Vec2{offset(p.x, paddingX), offset(p.y, paddingY)});
  }
  hr::Button* button = GetComponent<hr::Button>();
  if (!button) {
    button = node()->AddComponent<hr::Button>();
    button->tintTransition = false;
    button->animatePress = false;
  }
  button->onClick.AddListener([this] { Close(); });
}

void DialogBox::Show(std::string_view content, float duration) {
  if (content.empty() || isShow_) return;
  isShow_ = true;
  SetContent(content);
  hr::Node* n = node();
  n->SetLocalScale({0, 0, 1});
  curSequence = hr::Tweens::Sequence();
  curSequence->Append(hr::Tweens::Scale(n, 1.0f, kPopSeconds)->SetEase(hr::Ease::InQuad))
      ->AppendInterval(duration)
      ->AppendCallback([this] { Close(); })
      ->SetUpdate(true)
      ->SetTarget(this);
}

void DialogBox::Close() {
  // A tap can arrive while the bubble is still growing or holding; without the kill, two sequences
  // would drive the same scale.
  if (curSequence) curSequence->Kill();
  hr::Node* n = node();
  curSequence = hr::Tweens::Sequence();
  curSequence->Append(hr::Tweens::Scale(n, 0.0f, kPopSeconds)->SetEase(hr::Ease::InQuad))
      ->AppendCallback([this] {
        curSequence.reset();
        isShow_ = false;
      })
      ->SetUpdate(true)
      ->SetTarget(this);
}

void DialogBox::SetContent(std::string_view content) {
  hr::Text* text = TxtContent.Get();
  if (!text) return;
  text->SetText(std::string(content));
  hr::RectTransform* rt = hr::EnsureRect(text->node());
  const float maxWidth = fontCountMax * static_cast<float>(text->fontSize);
  // With fontCountMax 12 and font size 30 the limit is 360. Wrapping and width are set before the
  // height is asked for, because the wrapped height depends on them.
  if (text->preferredWidth() > maxWidth) {
    text->wrap = true;
    rt->SetSizeWithCurrentAnchors(hr::Axis::Horizontal, maxWidth);
    fitHeight_ = true;
    rt->SetSizeWithCurrentAnchors(hr::Axis::Vertical, text->preferredHeight());
  } else {
    text->wrap = false;
    fitHeight_ = false;
    rt->SetSize({text->preferredWidth(), static_cast<float>(text->fontSize) + 15});
  }
  FitBackground();
}

void DialogBox::FitBackground() {
  hr::Text* text = TxtContent.Get();
  hr::Image* bg = ImgBG.Get();
  if (!text || !bg) return;
  hr::RectTransform* rt = hr::EnsureRect(text->node());
  if (fitHeight_) {
    float h = text->preferredHeight();
    // The half-unit tolerance, used for the background too, avoids setting a new size every frame
    // over rounding differences.
    if (std::fabs(rt->size().y - h) > 0.5f) rt->SetSizeWithCurrentAnchors(hr::Axis::Vertical, h);
  }
  hr::Vec2 want = rt->size() + hr::Vec2{2 * paddingX, 2 * paddingY};
  hr::RectTransform* bgRect = hr::EnsureRect(bg->node());
  if (std::fabs(bgRect->size().x - want.x) > 0.5f || std::fabs(bgRect->size().y - want.y) > 0.5f) bgRect->SetSize(want);
}

void DialogBox::LateUpdate() { FitBackground(); }

}  // namespace hayride
