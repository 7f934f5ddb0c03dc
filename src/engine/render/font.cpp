/*
 * Turns UTF-8 text into textures ready to draw, and keeps them. Font opens one face per pixel size
 * and weight and stores it in the state behind F(). TextRasterizer::Layout decodes the text, wraps
 * it and measures the lines; Rasterize then blends shadow, outline and fill on a float canvas and
 * makes a texture of it. Render puts a cache in front of that, keyed by text and style and
 * dropping the least recently used image first. Both stores are emptied when the renderer shuts
 * down and when the default face changes.
 */
#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <unordered_map>

#include "engine/log.h"
#include "engine/render/renderer.h"

namespace hr {

// --- UTF-8 -----------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the sequence length; 0 marks a stray continuation byte or an
    // impossible lead. E3 81 82 has length 3 and contributes 3, 1 and 2, giving 0x3042.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool bad = false;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (bad) {
      out.push_back(0xFFFD);
      // Skip only the lead byte, not the whole expected sequence, so valid characters after a
      // broken one survive: E3 41 42 decodes to U+FFFD, "A", "B".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// --- fonts -----------------------------------------------------------------------------------

namespace {

// Where the default face was found, or, when it is nowhere, its name (opening it then fails
// once, with a message naming it).
std::filesystem::path DefaultFace() {
  auto found = Font::Resolve(Font::kDefaultName);
  if (found) return found.value;
  Log::Error("fonts: " + found.error);
  return std::filesystem::path(std::string(Font::kDefaultName));
}

// The installed font file called `fileName`, through fontconfig; empty when there is none. Its
// configuration is loaded for the question and let go after it: nothing else uses fontconfig,
// and the answers are kept by the caller.
std::filesystem::path FindInstalledFont(const std::string& fileName) {
  std::filesystem::path found;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  // An empty pattern matches every installed font; the object set limits the answer to file paths.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  if (set) {
    std::vector<std::filesystem::path> matches;
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      // The string belongs to the pattern inside `set`, so it is copied into a path before the set
      // is destroyed.
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      std::filesystem::path p(reinterpret_cast<const char*>(file));
      if (p.filename() == fileName) matches.push_back(std::move(p));
    }
    // The list's order is fontconfig's; pick the same file on every run.
    if (!matches.empty()) found = *std::min_element(matches.begin(), matches.end());
    FcFontSetDestroy(set);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  FcFini();
  return found;
}

struct FontState {
  // This runs while the static in F() is still being constructed, so neither DefaultFace nor
  // Font::Resolve may call F().
  std::filesystem::path path = DefaultFace();
  // Keyed by clamped pixel size and bold. The map owns the fonts, so a Font* from Get stays valid
  // until Font::ClearCache.
  std::map<std::pair<int, bool>, std::unique_ptr<Font>> fonts;
  bool failed = false;  // the face could not be opened (reported once)
  bool hooked = false;
};

FontState& F() {
  static FontState s;
  if (!s.hooked) {
    s.hooked = true;
    Renderer::AddShutdownHook([] {
      TextRasterizer::ClearCache();
      Font::ClearCache();
    });
  }
  return s;
}

TTF_Font* OpenFace(const std::filesystem::path& path, int size, bool bold) {
  // Index 0 takes the first face of a font collection. Bold is a style put on that same face, not
  // a separate bold file.
  TTF_Font* f = TTF_OpenFontIndex(path.string().c_str(), size, 0);
  if (!f) return nullptr;
  if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return f;
}

}  // namespace

LoadResult<std::filesystem::path> Font::Resolve(std::string_view name) {
  LoadResult<std::filesystem::path> out;
  auto asset = Resources::Path(name);
  if (!asset) {
    out.error = "font " + asset.error;
    return out;
  }
  // The error_code overload makes an unreadable path count as "not a file" instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(asset.value, ec)) {
    out.value = asset.value;
    return out;
  }
  std::string fileName = asset.value.filename().string();
  static std::map<std::string, std::filesystem::path> installed;  // fontconfig's answers
  auto it = installed.find(fileName);
  // Misses are stored too, as empty paths, so fontconfig is asked once per file name. A font
  // installed while the program runs is not noticed if its name was already asked for.
  if (it == installed.end()) it = installed.emplace(fileName, FindInstalledFont(fileName)).first;
  if (!it->second.empty()) {
    out.value = it->second;
    return out;
  }
  out.error = "no font " + Json(std::string(name)).dump() + ": not in " + Resources::DisplayName(name) +
              " and no installed font file is called " + Json(fileName).dump();
  return out;
}

void Font::SetDefaultPath(std::filesystem::path path) {
  // Neither cache has the path in its key, so old faces and images would keep being answered for
  // the new font. Clearing also ends every Font* handed out before. Resetting `failed` lets Get
  // try to open a face again.
  TextRasterizer::ClearCache();
  ClearCache();
  F().path = std::move(path);
  F().failed = false;
}

const std::filesystem::path& Font::DefaultPath() { return F().path; }

Font* Font::Get(int pixelSize, bool bold) {
  FontState& s = F();
  // Clamping comes before the lookup, so sizes 1 and 4 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto key = std::make_pair(pixelSize, bold);
  if (auto it = s.fonts.find(key); it != s.fonts.end()) return it->second.get();
  // After one failure no new size is tried until SetDefaultPath, which keeps the log to a single
  // message. Sizes opened earlier are still answered above.
  if (s.failed) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("fonts: ") + TTF_GetError());
    s.failed = true;
    return nullptr;
  }
  TTF_Font* f = OpenFace(s.path, pixelSize, bold);
  if (!f) {
    Log::Error("fonts: cannot open " + s.path.string() + ": " + TTF_GetError());
    s.failed = true;
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font(f, pixelSize, bold));
  Font* raw = font.get();
  s.fonts[key] = std::move(font);
  return raw;
}

void Font::ClearCache() { F().fonts.clear(); }

Font::~Font() {
  if (!TTF_WasInit()) return;  // already shut down: the faces went with it
  for (auto& [o, f] : outlined_) TTF_CloseFont(f);
  if (font_) TTF_CloseFont(font_);
}

TTF_Font* Font::Outlined(int outline) {
  if (outline <= 0) return font_;
  for (auto& [o, f] : outlined_)
    if (o == outline) return f;
  // The outline is a setting of the whole face, so each width gets its own copy, opened with the
  // same size and weight to keep the glyphs aligned. This Font owns the copies; callers must not
  // close them. If the copy cannot be opened, the plain face is returned.
  TTF_Font* f = OpenFace(F().path, size_, bold_);
  if (!f) return font_;
  TTF_SetFontOutline(f, outline);
  outlined_.emplace_back(outline, f);
  return f;
}

int Font::LineHeight() const { return TTF_FontLineSkip(font_); }
int Font::Ascent() const { return TTF_FontAscent(font_); }
int Font::Descent() const { return TTF_FontDescent(font_); }

int Font::Width(std::string_view utf8) const {
  if (utf8.empty()) return 0;
  // SDL_ttf needs a terminating zero, which a string_view does not promise.
  std::string s(utf8);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

// --- layout ----------------------------------------------------------------------------------

namespace {

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Includes the ideographic space, U+3000. The no-break space is absent, so it stays inside its
// word and no line breaks there.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// May not start a line.
bool IsClosing(char32_t c) {
  static const std::u32string_view kClosing =
      U",.!?;:%)]}\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\uFF09\u300D\u300F\u3011\u300B\u3009"
      U"\u2019\u201D\u2026\u30FC\uFF5D\u3015";
  return kClosing.find(c) != std::u32string_view::npos;
}

// May not end a line.
bool IsOpening(char32_t c) {
  static const std::u32string_view kOpening = U"([{\uFF08\u300C\u300E\u3010\u300A\u3008\u2018\u201C\uFF5B\u3014";
  return kOpening.find(c) != std::u32string_view::npos;
}

// Units a line may break between: a Latin word with its trailing spaces, or one CJK character;
// closing punctuation joins the unit before it and opening punctuation the unit after it.
std::vector<std::u32string> Units(const std::u32string& text) {
  // "Hi (you) 日本。" becomes "Hi ", "(you) ", "日" and "本。". Joined together, the units give the text
  // back unchanged, spaces included. Closing punctuation must be tested before IsCjk, because the
  // full-width marks also lie in the CJK ranges.
  std::vector<std::u32string> units;
  std::u32string cur;
  bool carry = false;  // cur ends with opening punctuation: the next unit joins it
  auto flush = [&] {
    if (!cur.empty()) units.push_back(std::move(cur));
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    cur.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsSpace(c)) {
      cur += c;  // spaces trail the unit before them
      carry = false;
      continue;
    }
    bool curEndsSpace = !cur.empty() && IsSpace(cur.back());
    if (IsClosing(c)) {
      if (curEndsSpace) flush();
      // A CJK character has already been flushed as its own unit, so it is taken back to receive
      // the mark. A unit ending in a space is left alone: the mark then starts a unit of its own.
      if (cur.empty() && !units.empty() && !IsSpace(units.back().back())) {
        cur = std::move(units.back());
        units.pop_back();
      }
      cur += c;
      continue;
    }
    // The first character after an opening mark joins it whatever its kind; a run of opening marks
    // keeps the carry going.
    if (carry) {
      cur += c;
      carry = IsOpening(c);
      continue;
    }
    if (IsCjk(c) || IsOpening(c)) {
      flush();
      cur += c;
      carry = IsOpening(c);
      // A CJK character is a unit of its own, unless closing punctuation follows (handled
      // above by pulling it back).
      if (!carry) flush();
      continue;
    }
    // Latin: continue the word unless the unit ends with a space or a CJK character.
    if (curEndsSpace || (!cur.empty() && IsCjk(cur.back()))) flush();
    cur += c;
  }
  flush();
  return units;
}

std::u32string TrimRight(std::u32string s) {
  while (!s.empty() && IsSpace(s.back())) s.pop_back();
  return s;
}
std::u32string TrimLeft(std::u32string s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return s.substr(i);
}

void WrapParagraph(const Font& font, const std::u32string& para, int width, std::vector<std::string>& out) {
  // No wrapping: the paragraph stays one line, trailing spaces included.
  if (width <= 0) {
    out.push_back(EncodeUtf8(para));
    return;
  }
  // Trailing spaces are not measured, so a word that just fits is not pushed down by the space
  // after it.
  auto fits = [&](const std::u32string& s) { return font.Width(EncodeUtf8(TrimRight(s))) <= width; };
  std::u32string line;
  for (std::u32string unit : Units(para)) {
    std::u32string candidate = line + unit;
    if (fits(candidate)) {
      line = std::move(candidate);
      continue;
    }
    // If every character were 10 pixels wide, "ab cdefgh" at width 50 would give "ab", "cdefg" and
    // "h": the long word first moves to a new line and is then split because it still does not
    // fit.
    if (!TrimRight(line).empty()) {
      out.push_back(EncodeUtf8(TrimRight(line)));
      line.clear();
      unit = TrimLeft(unit);
    }
    if (fits(unit)) {
      line = std::move(unit);
      continue;
    }
    // A unit wider than the line (a long word): break it between characters.
    for (char32_t c : unit) {
      std::u32string next = line + c;
      // An empty line accepts its first character even when that is too wide, so the split always
      // moves forward at very small widths.
      if (!line.empty() && !fits(next)) {
        out.push_back(EncodeUtf8(TrimRight(line)));
        line.clear();
        if (IsSpace(c)) continue;
        next = std::u32string(1, c);
      }
      line = std::move(next);
    }
  }
  // An empty paragraph still yields one empty line, which keeps blank lines in the text.
  if (!line.empty() || out.empty()) out.push_back(EncodeUtf8(TrimRight(line)));
}

// Any positive width draws at least one pixel: 0.3 gives 1, while 0 or less gives none.
int OutlinePx(const TextStyle& s) { return s.outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(s.outlineWidth))) : 0; }
int ShadowX(const TextStyle& s) { return static_cast<int>(std::lround(s.shadowOffset.x)); }
int ShadowY(const TextStyle& s) { return static_cast<int>(std::lround(s.shadowOffset.y)); }
// The rounded offsets decide, so a shadow shifted by less than half a pixel on both axes is not
// drawn and takes no room.
bool HasShadow(const TextStyle& s) { return (ShadowX(s) != 0 || ShadowY(s) != 0) && s.shadowColor.a > 0; }

}  // namespace

TextLayout TextRasterizer::Layout(std::string_view utf8, const TextStyle& style) {
  TextLayout layout;
  Font* font = Font::Get(style.size, style.bold);
  if (!font) return layout;
  std::u32string text = DecodeUtf8(utf8);
  size_t start = 0;
  // One pass per newline-separated paragraph. Text ending in a newline gets a last empty line.
  while (true) {
    size_t nl = text.find(U'\n', start);
    std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
    // Drops the carriage return of a CRLF line end.
    if (!para.empty() && para.back() == U'\r') para.pop_back();
    WrapParagraph(*font, para, style.wrapWidth, layout.lines);
    if (nl == std::u32string::npos) break;
    start = nl + 1;
  }
  int o = OutlinePx(style);
  int maxW = 0;
  for (auto& l : layout.lines) {
    int w = font->Width(l);
    layout.lineWidths.push_back(w);
    maxW = std::max(maxW, w);
  }
  int skip = static_cast<int>(std::lround(font->LineHeight() * std::max(0.1f, style.lineSpacing)));
  int fontH = TTF_FontHeight(font->ttf());
  layout.lineHeight = skip;
  int n = static_cast<int>(layout.lines.size());
  // The shadow widens the block by its distance in either direction. A widest line of 100 with
  // outline 2 and a shadow 3 pixels to the side gives 100 + 4 + 3 = 107. Rasterize must place the
  // text by the same sums, or its edges are cut off.
  int sx = HasShadow(style) ? std::abs(ShadowX(style)) : 0;
  int sy = HasShadow(style) ? std::abs(ShadowY(style)) : 0;
  layout.width = maxW + 2 * o + sx;
  layout.height = n > 0 ? (n - 1) * skip + fontH + 2 * o + sy : 0;
  return layout;
}

Vec2 TextRasterizer::Measure(std::string_view utf8, const TextStyle& style) {
  // Layout would report one empty line with a real height here; empty text is to measure zero.
  if (utf8.empty()) return {};
  TextLayout l = Layout(utf8, style);
  return {static_cast<float>(l.width), static_cast<float>(l.height)};
}

Vec2 TextRasterizer::MeasureForWidth(std::string_view utf8, const TextStyle& style, int width) {
  TextStyle s = style;
  s.wrapWidth = width;
  return Measure(utf8, s);
}

// --- rendering -------------------------------------------------------------------------------

namespace {

struct Pixel {
  float r, g, b, a;
};

// Draws a glyph surface (coverage in its alpha) over the canvas at x, y in `color`.
void Composite(std::vector<Pixel>& canvas, int cw, int ch, SDL_Surface* glyphs, int x, int y, Color color) {
  // RenderLine gives null for an empty line or a failed render; there is nothing to draw then.
  if (!glyphs) return;
  SDL_Surface* g = glyphs;
  SDL_Surface* conv = nullptr;
  // The loop reads whole 32-bit pixels and takes alpha from the top byte, which holds only for
  // this format.
  if (g->format->format != SDL_PIXELFORMAT_ARGB8888) {
    conv = SDL_ConvertSurfaceFormat(g, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!conv) return;
    g = conv;
  }
  SDL_LockSurface(g);
  const auto* px = static_cast<const Uint32*>(g->pixels);
  const int stride = g->pitch / 4;
  for (int j = 0; j < g->h; ++j) {
    int cy = y + j;
    // Glyph pixels that fall outside the canvas are dropped rather than written past its edge.
    if (cy < 0 || cy >= ch) continue;
    for (int i = 0; i < g->w; ++i) {
      int cx = x + i;
      if (cx < 0 || cx >= cw) continue;
      float sa = static_cast<float>(px[j * stride + i] >> 24) / 255.0f * color.a;
      if (sa <= 0) continue;
      Pixel& d = canvas[static_cast<size_t>(cy) * cw + cx];
      // "Over" blending with colours not multiplied by alpha. White at 0.5 over black at 0.5 gives
      // alpha 0.75 and colour 0.5 / 0.75, about 0.67. The division is sound because sa is above
      // zero here.
      float a = sa + d.a * (1 - sa);
      float k = d.a * (1 - sa);
      d.r = (color.r * sa + d.r * k) / a;
      d.g = (color.g * sa + d.g * k) / a;
      d.b = (color.b * sa + d.b * k) / a;
      d.a = a;
    }
  }
  SDL_UnlockSurface(g);
  if (conv) SDL_FreeSurface(conv);
}

SDL_Surface* RenderLine(TTF_Font* f, const std::string& line) {
  if (line.empty()) return nullptr;
  // The colour is irrelevant, since Composite uses only the alpha. The caller frees the surface.
  SDL_Color white{255, 255, 255, 255};
  return TTF_RenderUTF8_Blended(f, line.c_str(), white);
}

std::shared_ptr<const TextImage> Rasterize(std::string_view utf8, const TextStyle& style) {
  Font* font = Font::Get(style.size, style.bold);
  if (!font || !Renderer::HasCurrent()) return nullptr;
  auto img = std::make_shared<TextImage>();
  img->layout = TextRasterizer::Layout(utf8, style);
  const TextLayout& L = img->layout;
  // Text made only of newlines has no width, and a surface needs at least one pixel each way.
  int W = std::max(1, L.width), H = std::max(1, L.height);
  int o = OutlinePx(style);
  bool shadow = HasShadow(style);
  int sx = shadow ? ShadowX(style) : 0, sy = shadow ? ShadowY(style) : 0;
  // A shadow to the left or above needs room before the text. Outline 2 with shadow (-3, 2) puts
  // the text at (5, 2).
  int ox = o + std::max(0, -sx), oy = o + std::max(0, -sy);  // text block origin
  img->origin = {static_cast<float>(ox), static_cast<float>(oy)};
  // The style's own alpha is not drawn into the image, and CacheKey leaves it out as well, so a
  // fade reuses one texture and the drawing side must apply that alpha. Outline and shadow alpha
  // are drawn in.
  Color fill{style.color.r, style.color.g, style.color.b, 1};
  // Empty pixels are transparent but carry the fill colour, so filtering between neighbouring
  // pixels does not mix black into the glyph edges.
  std::vector<Pixel> canvas(static_cast<size_t>(W) * H, Pixel{fill.r, fill.g, fill.b, 0});
  int maxW = 0;
  for (int w : L.lineWidths) maxW = std::max(maxW, w);
  TTF_Font* outlined = o > 0 ? font->Outlined(o) : nullptr;
  for (size_t i = 0; i < L.lines.size(); ++i) {
    int lw = L.lineWidths[i];
    int x = ox + (style.align == TextAlign::Center ? (maxW - lw) / 2 : style.align == TextAlign::Right ? maxW - lw : 0);
    int y = oy + static_cast<int>(i) * L.lineHeight;
    SDL_Surface* body = RenderLine(font->ttf(), L.lines[i]);
    SDL_Surface* rim = outlined ? RenderLine(outlined, L.lines[i]) : nullptr;
    // The outline face draws glyphs `o` pixels bigger on every side.
    if (shadow) {
      // With an outline, the shadow is cast by the thicker outlined shape. Within a line the order
      // is shadow, rim, body, each covering the one before.
      if (rim) Composite(canvas, W, H, rim, x - o + sx, y - o + sy, style.shadowColor);
      else Composite(canvas, W, H, body, x + sx, y + sy, style.shadowColor);
    }
    if (rim) Composite(canvas, W, H, rim, x - o, y - o, style.outlineColor);
    Composite(canvas, W, H, body, x, y, fill);
    if (body) SDL_FreeSurface(body);
    if (rim) SDL_FreeSurface(rim);
  }
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  auto* px = static_cast<Uint32*>(surf->pixels);
  const int stride = surf->pitch / 4;
  auto b = [](float v) { return static_cast<Uint32>(std::lround(mathf::Clamp01(v) * 255.0f)); };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Pixel& p = canvas[static_cast<size_t>(y) * W + x];
      px[y * stride + x] = (b(p.a) << 24) | (b(p.r) << 16) | (b(p.g) << 8) | b(p.b);
    }
  std::string name = "text:" + std::string(utf8.substr(0, 24));
  img->texture = Texture::FromSurface(surf, name);
  SDL_FreeSurface(surf);
  if (!img->texture) return nullptr;
  img->width = W;
  img->height = H;
  img->sprite = Sprite::Create(img->texture, 100, {0, 1});
  img->sprite->SetName(name);
  return img;
}

struct TextCache {
  using Entry = std::pair<std::string, std::shared_ptr<const TextImage>>;
  std::list<Entry> lru;  // most recent first
  // Points into `lru`. List iterators survive splicing and the removal of other entries, so only
  // the removed entry's own key has to be erased.
  std::unordered_map<std::string, std::list<Entry>::iterator> index;
  size_t capacity = 512;
  uint64_t renders = 0;
};

TextCache& C() {
  static TextCache c;
  F();  // the shutdown hook
  return c;
}

std::string CacheKey(std::string_view text, const TextStyle& s) {
  char buf[256];
  // Every style field that changes the pixels must appear here, or different looks would share one
  // image. Colours are rounded to three decimals, finer than the 1/255 steps of the finished
  // texture.
  std::snprintf(buf, sizeof buf, "|%d|%.3f,%.3f,%.3f|%d|%.2f|%.3f,%.3f,%.3f,%.3f|%.1f,%.1f|%.3f,%.3f,%.3f,%.3f|%d|%.3f|%d",
                s.size, s.color.r, s.color.g, s.color.b, s.bold ? 1 : 0, s.outlineWidth, s.outlineColor.r,
                s.outlineColor.g, s.outlineColor.b, s.outlineColor.a, s.shadowOffset.x, s.shadowOffset.y,
                s.shadowColor.r, s.shadowColor.g, s.shadowColor.b, s.shadowColor.a, static_cast<int>(s.align),
                s.lineSpacing, s.wrapWidth);
  std::string k(text);
  k += buf;
  return k;
}

void Trim(TextCache& c) {
  while (c.lru.size() > c.capacity) {
    // The index goes first, because the key is read from the list entry that is then destroyed.
    c.index.erase(c.lru.back().first);
    c.lru.pop_back();
  }
}

}  // namespace

std::shared_ptr<const TextImage> TextRasterizer::Render(std::string_view utf8, const TextStyle& style) {
  if (utf8.empty()) return nullptr;
  TextCache& c = C();
  std::string key = CacheKey(utf8, style);
  if (auto it = c.index.find(key); it != c.index.end()) {
    // Moves the entry to the front without copying it, and its iterator in the index stays valid.
    c.lru.splice(c.lru.begin(), c.lru, it->second);
    return it->second->second;
  }
  auto img = Rasterize(utf8, style);
  // Failures are not cached, so the next call tries again.
  if (!img) return nullptr;
  ++c.renders;
  c.lru.emplace_front(key, img);
  c.index[key] = c.lru.begin();
  // The new entry is at the front and the capacity is at least 1, so it is never the one dropped.
  // An evicted image lives on while a caller still holds its pointer.
  Trim(c);
  return img;
}

void TextRasterizer::SetCacheCapacity(size_t entries) {
  TextCache& c = C();
  c.capacity = std::max<size_t>(entries, 1);
  Trim(c);
}
size_t TextRasterizer::CacheCapacity() { return C().capacity; }
size_t TextRasterizer::CacheSize() { return C().lru.size(); }
uint64_t TextRasterizer::RenderCount() { return C().renders; }
// Drops the images only; the capacity and the render count stay as they are.
void TextRasterizer::ClearCache() {
  TextCache& c = C();
  c.lru.clear();
  c.index.clear();
}

}  // namespace hr
