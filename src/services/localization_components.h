// Widget components that keep fixed, keyed content in the current language.
//
//   StaticTextLocalization    `key`: the Text on the same node shows GetLanguageText(key)
//   StaticSpriteLocalization  `key`: the Image on the same node shows GetLanguageImage(key)
//                                    (none when missing) at the picture's own size
//   StaticFontLocalization           the Text on the same node uses GetLanguageFont() (texts
//                                    share one font face, so this sets that face)
//
// Each finds its widget when created, registers LocalizationMethod with the manager and
// refreshes once when it first becomes active (so one made after a language change shows the
// current language at once), and takes the registration back when its node is destroyed. An
// empty key refreshes nothing.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace hayride {

// Shared part: the registration with the manager's language-change list.
class LocalizationWidget : public hr::Component {
 public:
  // Redraws the widget from the current language.
  virtual void LocalizationMethod() = 0;

  void Start() override;
  void OnDestroy() override;

 protected:
  // Looks the widget up on the node (again, if it was not there yet).
  virtual void FindWidget() = 0;

 private:
  bool registered_ = false;
};

class StaticTextLocalization : public LocalizationWidget {
 public:
  std::string key;

  void Awake() override { FindWidget(); }
  void LocalizationMethod() override;

 protected:
  void FindWidget() override;

 private:
  hr::Ref<hr::Text> text;
};

class StaticSpriteLocalization : public LocalizationWidget {
 public:
  std::string key;

  void Awake() override { FindWidget(); }
  void LocalizationMethod() override;

 protected:
  void FindWidget() override;

 private:
  hr::Ref<hr::Image> image;
};

class StaticFontLocalization : public LocalizationWidget {
 public:
  void Awake() override { FindWidget(); }
  void LocalizationMethod() override;

 protected:
  void FindWidget() override;

 private:
  hr::Ref<hr::Text> text;
};

// Registers the three components for node templates ("key" on the first two).
void RegisterLocalizationComponents();

}  // namespace hayride
