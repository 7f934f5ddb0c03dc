// AboutPanel: the game's name, a line about it and "Version {0}" with the build's version.
// A tap anywhere closes it.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

class AboutPanel : public BasePanel {
 public:
  // The version of this build (from the project's version).
  static std::string AppVersion();

  void InitPanel() override;
  void LocalizationRefresh() override;

  hr::Text* txtVersion() const { return TxtVersion.Get(); }

 private:
  hr::Ref<hr::Text> TxtVersion;
};

}  // namespace hayride
