#include "gameplay/items/item_art.h"

#include <string>
#include <string_view>

#include "core/debuger.h"
#include "engine/render/svg_art.h"
#include "engine/resources.h"

namespace hayride {

hr::SpritePtr LoadSpriteRef(const SpriteRef& ref) {
  if (ref.empty()) return nullptr;
  constexpr std::string_view kEmoji = "twemoji/";
  constexpr std::string_view kSvg = ".svg";
  std::string_view path = ref.path;
  // Items are drawn at up to a few hundred pixels; 256 keeps them sharp on a phone screen.
  constexpr int kPixels = 256;
  if (path.starts_with(kEmoji) && path.ends_with(kSvg)) {
    std::string code(path.substr(kEmoji.size(), path.size() - kEmoji.size() - kSvg.size()));
    if (hr::Art::HasEmoji(code)) return hr::Art::Emoji(code, kPixels);
  } else if (auto file = hr::Resources::Path(path)) {
    return hr::Art::Svg(file.value, kPixels);
  }
  Debuger::LogErrorFormat("picture {0} cannot be loaded", ref.path);
  return hr::Art::Placeholder(kPixels);
}

}  // namespace hayride
