// TextRenderer: text in the world pass (floating scores, labels over animals), rasterised at
// the size it appears on screen so it stays sharp while the camera zooms.
//
// `height` is the font's pixel size expressed in world units: the text is drawn with a font of
// height × (output pixels per world unit) × the node's scale pixels. The pivot places the text
// block around the node (0,0 bottom-left, 0.5,0.5 centre).
#pragma once

#include <memory>
#include <string>

#include "engine/render/color_target.h"
#include "engine/render/font.h"
#include "engine/render/sorting.h"

namespace hr {

class TextRenderer : public WorldRenderer, public ColorTarget {
 public:
  std::string text;
  // Colours, bold, alignment, line spacing. Its size, outline width and shadow offset are
  // authored in pixels of a font `style.size` tall and scale with the drawn size; its wrapWidth
  // is ignored (see wrapWidth below).
  TextStyle style;
  float height = 0.5f;     // font size in world units
  float wrapWidth = 0;     // world units; 0: break only at '\n'
  Vec2 pivot{0.5f, 0.5f};

  Color GetColor() const override { return style.color; }
  // Alpha is applied at draw time; other colour changes rasterise the text again.
  void SetColor(Color c) override { style.color = c; }

  bool HasContent() const override { return !text.empty() && style.color.a > 0; }
  const Texture* BatchTexture() const override;
  RectF ScreenRect(const WorldDrawContext& ctx) const override;
  void Draw(const WorldDrawContext& ctx) override;

 private:
  // The style at the pixel size for this frame, and the image for it.
  std::shared_ptr<const TextImage> ImageFor(const WorldDrawContext& ctx, float& scale) const;
  mutable std::shared_ptr<const TextImage> last_;
};

}  // namespace hr
