/*
 * Shows a number as separate digit images that pop in, pulse whenever the value is set and shrink
 * away before the node is destroyed. DigitAtlas renders a digit in a named text style, and
 * DigitCounterVFX puts those sprites into images found by name. Awake has to run before SetCombo,
 * as it finds the images; Start plays the entrance. CloseDely postpones Close, and further calls
 * restart the wait. Both counter types are registered with the same tunable fields.
 */
#include "gameplay/vfx/digit_counter_vfx.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/debuger.h"
#include "engine/component_registry.h"
#include "engine/node.h"
#include "engine/render/font.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "util/script_utils.h"
#include "util/timer_obj.h"

namespace hayride {

struct DigitAtlas::Look {
  hr::TextStyle style;
};

DigitAtlas::DigitAtlas(std::string name, const Look& look)
    : name_(std::move(name)), look_(std::make_shared<Look>(look)) {}

const DigitAtlas* DigitAtlas::Get(std::string_view name) {
  // Built once, on the first call, and not changed afterwards, so the returned pointers stay valid
  // until the program ends. The transparent comparison finds a string_view without building a
  // string.
  static const std::map<std::string, DigitAtlas, std::less<>> atlases = [] {
    std::map<std::string, DigitAtlas, std::less<>> m;
    Look combo;
    combo.style.size = 120;
    combo.style.bold = true;
    combo.style.color = hr::Color::RGBA8(255, 225, 77);
    combo.style.outlineWidth = 7;
    combo.style.outlineColor = hr::Color::RGBA8(194, 74, 0);
    combo.style.shadowOffset = {0, 7};
    combo.style.shadowColor = hr::Color(0.25f, 0.08f, 0, 0.55f);
    m.emplace("combo", DigitAtlas("combo", combo));
    Look perfect;
    perfect.style.size = 104;
    perfect.style.bold = true;
    perfect.style.color = hr::Color::White();
    perfect.style.outlineWidth = 7;
    perfect.style.outlineColor = hr::Color::RGBA8(224, 38, 43);
    perfect.style.shadowOffset = {0, 6};
    perfect.style.shadowColor = hr::Color(0.35f, 0, 0.05f, 0.55f);
    m.emplace("perfect", DigitAtlas("perfect", perfect));
    return m;
  }();
  auto it = atlases.find(name);
  return it == atlases.end() ? nullptr : &it->second;
}

hr::SpritePtr DigitAtlas::GetSprite(std::string_view spriteName) const {
  constexpr std::string_view kPrefix = "num-";
  // Accepts exactly the prefix and one more character: num-7 passes, while num-12 and a bare num-
  // are refused.
  if (spriteName.size() != kPrefix.size() + 1 || !spriteName.starts_with(kPrefix)) return nullptr;
  char digit = spriteName.back();
  if (digit < '0' || digit > '9') return nullptr;
  // The text cache keeps the rendered digit; a renderer made again later renders it again.
  auto image = hr::TextRasterizer::Render(std::string(1, digit), look_->style);
  if (!image || !image->sprite) return nullptr;
  hr::SpritePtr s = image->sprite->WithLayout(image->sprite->size(), 100, {0.5f, 0.5f});
  s->SetName(std::string(spriteName));
  return s;
}

// --- counters ----------------------------------------------------------------------------------

namespace {

hr::Image* DigitImage(hr::Node* root, std::string_view name) {
  hr::Node* n = ScriptUtils::FindTheChildNode(root, name);
  return n ? n->GetComponent<hr::Image>() : nullptr;
}

}  // namespace

void DigitCounterVFX::Awake() {
  isEnable = true;
  imgNum01 = DigitImage(node(), "ImgNum01");
  imgNum02 = DigitImage(node(), "ImgNum02");
  if (HasThirdDigit()) imgNum03 = DigitImage(node(), "ImgNum03");
  numRoot = ScriptUtils::FindTheChildNode(node(), "NumRoot");
  group_ = node()->GetComponent<hr::CanvasGroup>();
  // Reported but not fatal: the later methods test each pointer and skip the part that is absent.
  if (!imgNum01 || !imgNum02 || (HasThirdDigit() && !imgNum03) || !numRoot || !group_)
    Debuger::LogError(node(), "counter template lacks NumRoot, a digit image or its CanvasGroup");
  if (!atlas) Debuger::LogError(node(), "counter has no digit atlas");
}

void DigitCounterVFX::Start() {
  node()->SetLocalScale({startScale, startScale, 1});
  hr::Tweens::Scale(node(), normalScale, scaleDuration)->SetEase(hr::Ease::InCirc)->SetUpdate(true);
  if (group_) {
    group_->SetAlpha(0);
    hr::UiTweens::Fade(group_, 1, scaleDuration)->SetEase(hr::Ease::InCubic)->SetUpdate(true);
  }
}

// Pads to at least two characters, so SetCombo can read the first two digits unchecked. 7 gives 07
// and a negative value gives 00; from 100 up, a counter with a third digit gets three characters,
// so 250 stays 250.
std::string DigitCounterVFX::DigitsFor(int value) const {
  value = std::max(value, 0);
  std::string text = std::to_string(value);
  size_t width = HasThirdDigit() && value >= 100 ? 3 : 2;
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text.substr(0, width);
}

void DigitCounterVFX::SetCombo(int value) {
  combo = value;
  std::string digits = DigitsFor(value);
  auto show = [this](hr::Image* img, char digit) {
    if (img && atlas) img->SetSprite(atlas->GetSprite(std::string("num-") + digit));
  };
  show(imgNum01, digits[0]);
  show(imgNum02, digits[1]);
  if (imgNum03) {
    // Below 100 the third image is switched off, so a drop from 120 to 45 leaves no stale digit.
    bool three = digits.size() == 3;
    if (three) show(imgNum03, digits[2]);
    imgNum03->node()->SetActive(three);
  }
  if (!numRoot) return;
  // Has to come before the new pulse starts, because it kills the tweens on numRoot and would take
  // the new one with them.
  if (StopsRunningPulse()) hr::Tweens::Kill(numRoot);
  numRoot->SetLocalScale({numStartScale, numStartScale, 1});
  hr::Tweens::Scale(numRoot, 1.0f, numScaleDuration)->SetEase(hr::Ease::InCirc)->SetUpdate(true);
}

void DigitCounterVFX::CloseDely(float dely, std::function<void()> delyHandler) {
  if (closing_) return;
  // A close is already pending, so it is restarted and this call's handler is dropped in favour of
  // the first one. After a delay of 2 seconds, a call with 3 waits 3 seconds if TakesNewDelay is
  // true and 2 again otherwise.
  if (TimerObj* t = closeTimer.Get()) {
    if (TakesNewDelay()) t->duration = dely;
    t->Replay();
    return;
  }
  delyHandler_ = std::move(delyHandler);
  closeTimer = TimerObj::PlayOne(dely, {this, &DigitCounterVFX::OnCloseTimer}, false, true, false);
}

void DigitCounterVFX::OnCloseTimer(TimerObj* timer) {
  if (timer->status() != TimerStatus::ended) return;
  closeTimer = nullptr;
  // The handler runs from a local, with closeTimer already cleared, so it may call CloseDely
  // without overwriting the function being run.
  if (auto handler = std::move(delyHandler_)) handler();
  Close();
}

void DigitCounterVFX::Close() {
  if (closing_) return;
  closing_ = true;
  if (group_) hr::UiTweens::Fade(group_, 0.1f, closeDuration)->SetEase(hr::Ease::InCubic)->SetUpdate(true);
  hr::Node* self = node();
  // Ends an entrance scale that is still running. It has to stay ahead of the next call, or it
  // would kill the shrink whose completion destroys the node.
  hr::Tweens::Kill(self);
  hr::Tweens::Scale(self, 0.1f, closeDuration)
      ->SetEase(hr::Ease::InCubic)
      ->SetUpdate(true)
      ->OnComplete([self] { hr::Node::Destroy(self); });
}

// --- registration ------------------------------------------------------------------------------

namespace {

template <class T>
void RegisterCounter(const char* name) {
  hr::ComponentRegistry::Register<T>(name)
      .Field("atlas",
             [](T& c, hr::JsonReader& r) {
               std::string atlasName;
               if (!r.Read(atlasName)) return;
               // An unknown name leaves atlas null, which Awake reports and SetCombo tolerates by
               // setting no sprites.
               c.atlas = DigitAtlas::Get(atlasName);
               if (!c.atlas) r.Error("unknown digit atlas \"" + atlasName + "\" (combo or perfect)");
             })
      .Field("startScale", &T::startScale, {.min = 0})
      .Field("normalScale", &T::normalScale, {.min = 0})
      .Field("scaleDuration", &T::scaleDuration, {.min = 0})
      .Field("numStartScale", &T::numStartScale, {.min = 0})
      .Field("numScaleDuration", &T::numScaleDuration, {.min = 0})
      .Field("closeDuration", &T::closeDuration, {.min = 0});
}

}  // namespace

void RegisterCounterComponents() {
  static bool done = false;
  // Later calls return here, so each type is registered a single time.
  if (done) return;
  done = true;
  RegisterCounter<ComboVFX>("ComboVFX");
  RegisterCounter<PerfectVFX>("PerfectVFX");
}

}  // namespace hayride
