#include "services/localization_components.h"

#include "engine/component_registry.h"
#include "engine/node.h"
#include "engine/render/font.h"
#include "services/localization_manager.h"

namespace hayride {

void LocalizationWidget::Start() {
  FindWidget();
  LocalizationManager::instance().AddLocalizationEvent(hr::Delegate<>(this, &LocalizationWidget::LocalizationMethod));
  registered_ = true;
  LocalizationMethod();
}

void LocalizationWidget::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  LocalizationManager::instance().RemoveLocalizationEvent(
      hr::Delegate<>(this, &LocalizationWidget::LocalizationMethod));
}

// --- text ----------------------------------------------------------------------------------

void StaticTextLocalization::FindWidget() {
  if (!text) text = node()->GetComponent<hr::Text>();
}

void StaticTextLocalization::LocalizationMethod() {
  if (key.empty()) return;
  if (hr::Text* t = text.Get()) t->SetText(LocalizationManager::instance().GetLanguageText(key));
}

// --- picture -------------------------------------------------------------------------------

void StaticSpriteLocalization::FindWidget() {
  if (!image) image = node()->GetComponent<hr::Image>();
}

void StaticSpriteLocalization::LocalizationMethod() {
  if (key.empty()) return;
  hr::Image* i = image.Get();
  if (!i) return;
  i->SetSprite(LocalizationManager::instance().GetLanguageImage(key));
  i->SetNativeSize();
}

// --- font ----------------------------------------------------------------------------------

void StaticFontLocalization::FindWidget() {
  if (!text) text = node()->GetComponent<hr::Text>();
}

void StaticFontLocalization::LocalizationMethod() {
  if (!text) return;
  // Texts draw with the one face the font system holds, so the widget's font is that face.
  // Every language ships the same CJK face, which makes this a no-op in practice; a table with
  // another face switches it for every text, and the text caches start over.
  const std::string& face = LocalizationManager::instance().GetLanguageFont();
  if (face.empty() || hr::Font::DefaultPath() == face) return;
  hr::Font::SetDefaultPath(face);
  hr::TextRasterizer::ClearCache();
}

void RegisterLocalizationComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  hr::ComponentRegistry::Register<StaticTextLocalization>("StaticTextLocalization")
      .Field("key", &StaticTextLocalization::key);
  hr::ComponentRegistry::Register<StaticSpriteLocalization>("StaticSpriteLocalization")
      .Field("key", &StaticSpriteLocalization::key);
  hr::ComponentRegistry::Register<StaticFontLocalization>("StaticFontLocalization");
}

}  // namespace hayride
