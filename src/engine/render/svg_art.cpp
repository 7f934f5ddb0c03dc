/*
 * Resolves a name, code point text or emoji character to a code, the code to an SVG path, and the
 * path to a sprite. One shared State holds two layers of cache: rasters keyed by file and size
 * bucket, and sprites keyed by file and logical size, so sprites of nearby sizes share one raster.
 * Sprites made from an SVG carry a callback into Raster, which supplies the pixels for another
 * screen size later. The first use of State registers a renderer shutdown hook that empties the
 * caches.
 */
#include "engine/render/svg_art.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "engine/log.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/resources.h"

namespace hr {

namespace {

// Both views point at string literals, so the views that EmojiNames hands out stay valid for the
// whole run.
struct EmojiName {
  std::string_view name;
  std::string_view code;
};

// Names the game uses for its art. Every code here has a file in the twemoji folder.
constexpr std::array<EmojiName, 84> kEmoji = {{
    {"chicken", "1f414"}, {"rooster", "1f413"}, {"chick", "1f424"}, {"baby_chick", "1f425"},
    {"hatching_chick", "1f423"}, {"egg", "1f95a"}, {"duck", "1f986"}, {"turkey", "1f983"},
    {"pig", "1f416"}, {"pig_face", "1f437"}, {"cow", "1f404"}, {"cow_face", "1f42e"},
    {"sheep", "1f411"}, {"goat", "1f410"}, {"rabbit", "1f407"}, {"rabbit_face", "1f430"},
    {"horse", "1f40e"}, {"dog", "1f415"}, {"cat", "1f408"}, {"bear", "1f43b"},
    {"wolf", "1f43a"}, {"fox", "1f98a"}, {"eagle", "1f985"}, {"feather", "1fab6"},
    {"truck", "1f69a"}, {"pickup", "1f6fb"}, {"tractor", "1f69c"}, {"bomb", "1f4a3"},
    {"explosion", "1f4a5"}, {"fire", "1f525"}, {"coin", "1fa99"}, {"money_bag", "1f4b0"},
    {"dollar", "1f4b5"}, {"gem", "1f48e"}, {"diamond", "1f48e"}, {"star", "2b50"},
    {"glowing_star", "1f31f"}, {"sparkles", "2728"}, {"heart", "2764"}, {"crown", "1f451"},
    {"clock", "23f0"}, {"stopwatch", "23f1"}, {"hourglass", "23f3"}, {"lock", "1f512"},
    {"unlock", "1f513"}, {"key", "1f511"}, {"gift", "1f381"}, {"trophy", "1f3c6"},
    {"medal", "1f3c5"}, {"first_place", "1f947"}, {"gear", "2699"}, {"sound_on", "1f50a"},
    {"sound_off", "1f507"}, {"music", "1f3b5"}, {"bell", "1f514"}, {"farm", "1f3e1"},
    {"barn", "1f3e1"}, {"house", "1f3e0"}, {"hut", "1f6d6"}, {"sun", "2600"},
    {"cloud", "2601"}, {"rainbow", "1f308"}, {"tree", "1f333"}, {"pine", "1f332"},
    {"flower", "1f33c"}, {"corn", "1f33d"}, {"wheat", "1f33e"}, {"apple", "1f34e"},
    {"carrot", "1f955"}, {"check", "2705"}, {"cross", "274c"}, {"warning", "26a0"},
    {"play", "25b6"}, {"pause", "23f8"}, {"cart", "1f6d2"}, {"calendar", "1f4c5"},
    {"target", "1f3af"}, {"hammer", "1f528"}, {"rocket", "1f680"}, {"lightning", "26a1"},
    {"magnet", "1f9f2"}, {"shield", "1f6e1"}, {"thumbs_up", "1f44d"}, {"party", "1f389"},
}};

// A null entry in rasters means the file could not be opened or parsed. It stops further attempts
// until ClearCache or SetEmojiRoot empties the map.
struct State {
  std::filesystem::path root;
  bool rootSet = false;     // given by SetEmojiRoot
  bool rootSearched = false;
  std::map<std::pair<std::string, int>, SpritePtr> rasters;   // (file, bucket)
  std::map<std::pair<std::string, int>, SpritePtr> sprites;   // (file, logical size)
  std::map<int, SpritePtr> placeholders;
  std::set<std::string> warned;
  uint64_t rasterCount = 0;
  bool hooked = false;
};

// The flag is raised before the hook is registered, so the S() call inside ClearCache cannot
// register a second one.
State& S() {
  static State s;
  if (!s.hooked) {
    s.hooked = true;
    Renderer::AddShutdownHook([] { Art::ClearCache(); });
  }
  return s;
}

// The cast to unsigned char matters: tolower is undefined for negative values, which UTF-8 bytes
// become where char is signed.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Looks at the characters only, so a word such as "face" passes too. Whether a file exists for the
// code is found out later.
bool IsHexCode(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

// "U+1F414 U+200D" → "1f414-200d"; "🐔" → "1f414"; names and plain codes pass through.
std::string CodeOf(std::string_view text) {
  // The table goes first, so a name always wins over the same text read as a hex code.
  std::string lower = Lower(text);
  for (auto& e : kEmoji)
    if (e.name == lower) return std::string(e.code);
  // The prefix is needed only on the first part: "u+1f3f3 fe0f" gives "1f3f3-fe0f". A bare "u+"
  // gives an empty code, which callers treat as unknown.
  if (lower.starts_with("u+")) {
    std::string out;
    size_t i = 0;
    while (i < lower.size()) {
      if (lower.compare(i, 2, "u+") == 0) i += 2;
      size_t start = i;
      while (i < lower.size() && std::isxdigit(static_cast<unsigned char>(lower[i]))) ++i;
      if (i > start) {
        if (!out.empty()) out += '-';
        out += lower.substr(start, i - start);
      }
      while (i < lower.size() && (lower[i] == ' ' || lower[i] == '-' || lower[i] == ',')) ++i;
      // Anything other than a further code refuses the whole text. Without this return, "u+1f414x"
      // would leave i standing at the 'x' and the loop would never end.
      if (i < lower.size() && lower.compare(i, 2, "u+") != 0 &&
          !std::isxdigit(static_cast<unsigned char>(lower[i])))
        return {};
    }
    return out;
  }
  if (IsHexCode(lower)) return lower;
  // The emoji characters themselves.
  if (!text.empty() && static_cast<unsigned char>(text[0]) >= 0x80) {
    // Each code point becomes lower-case hex without padding, the form the file names use: U+2764
    // followed by U+FE0F gives "2764-fe0f". Eight digits and the terminator fit easily in buf.
    std::u32string cps = DecodeUtf8(text);
    std::string out;
    char buf[16];
    for (char32_t c : cps) {
      std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(c));
      if (!out.empty()) out += '-';
      out += buf;
    }
    return out;
  }
  return {};
}

// Takes the first candidate that is a folder, and searches at most once. A root given by
// SetEmojiRoot skips the search entirely.
void FindRoot(State& s) {
  if (s.rootSet || s.rootSearched) return;
  s.rootSearched = true;
  std::vector<std::filesystem::path> candidates;
  // SDL allocates this string and the caller must release it with SDL_free; it is null where the
  // platform cannot tell the path.
  if (char* base = SDL_GetBasePath()) {
    candidates.push_back(std::filesystem::path(base) / "twemoji");
    SDL_free(base);
  }
  candidates.push_back("twemoji");
  candidates.push_back(Resources::Root() / ".." / "node_modules" / "@twemoji" / "svg");
  std::error_code ec;
  for (auto& c : candidates) {
    if (std::filesystem::is_directory(c, ec)) {
      s.root = c;
      return;
    }
  }
  // Keeping the last candidate gives later lookups a definite path, so their missing-file warnings
  // can name it.
  s.root = candidates.back();
  Log::Warning("emoji art: no twemoji folder found (looked next to the binary, in the working "
               "folder and in " + s.root.string() + ")");
}

// The file for a code, trying without the emoji presentation selector when needed.
std::filesystem::path FileFor(std::string code) {
  State& s = S();
  FindRoot(s);
  std::error_code ec;
  // The full code is tried first, so a file whose name does contain the selector is preferred.
  auto p = s.root / (code + ".svg");
  if (std::filesystem::exists(p, ec)) return p;
  std::string stripped;
  size_t i = 0;
  while (i < code.size()) {
    size_t j = code.find('-', i);
    std::string part = code.substr(i, j == std::string::npos ? std::string::npos : j - i);
    // Drops each "fe0f" part and joins the rest again: "2764-fe0f" becomes "2764".
    if (part != "fe0f") {
      if (!stripped.empty()) stripped += '-';
      stripped += part;
    }
    if (j == std::string::npos) break;
    i = j + 1;
  }
  if (!stripped.empty() && stripped != code) {
    auto q = s.root / (stripped + ".svg");
    if (std::filesystem::exists(q, ec)) return q;
  }
  // With neither file present the unstripped path is answered, so callers must still check that it
  // exists or cope with a failed load.
  return p;
}

// The key is separate from the message so that one bad file warns once, whatever sizes are asked
// for.
void WarnOnce(const std::string& key, const std::string& message) {
  State& s = S();
  if (s.warned.insert(key).second) Log::Warning(message);
}

// The raster of `file` at the bucket for `pixelSize`, or null when it cannot be made.
SpritePtr Raster(const std::string& file, int pixelSize) {
  State& s = S();
  int bucket = Art::SizeBucket(pixelSize);
  auto key = std::make_pair(file, bucket);
  // A null found here is an answer as well: the file failed before and is not read again.
  if (auto it = s.rasters.find(key); it != s.rasters.end()) return it->second;
  // Nothing is remembered in this case, so the same request can succeed once a renderer exists.
  if (!Renderer::HasCurrent()) return nullptr;
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    WarnOnce(file, "art: missing file " + file);
    s.rasters[key] = nullptr;
    return nullptr;
  }
  // Counts attempts on files that could be opened, including those that then fail to parse.
  ++s.rasterCount;
  // The bucket bounds both sides, so a drawing that is not square comes out shorter on one of
  // them. The loader leaves the stream open, hence the close that follows.
  SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, bucket, bucket);
  SDL_RWclose(rw);
  if (!surf) {
    WarnOnce(file, "art: cannot read " + file + ": " + IMG_GetError());
    s.rasters[key] = nullptr;
    return nullptr;
  }
  TexturePtr tex = Texture::FromSurface(surf, std::filesystem::path(file).filename().string());
  SDL_FreeSurface(surf);
  // A failed upload is not cached, unlike a failed read, so the next request tries again.
  if (!tex) return nullptr;
  SpritePtr sp = Sprite::Create(tex);
  s.rasters[key] = sp;
  return sp;
}

}  // namespace

// Clearing both maps also forgets the null entries, so files that were missing under the old root
// are looked for again. Placeholders do not depend on the root and stay.
void Art::SetEmojiRoot(std::filesystem::path dir) {
  State& s = S();
  s.root = std::move(dir);
  s.rootSet = true;
  s.sprites.clear();
  s.rasters.clear();
}

const std::filesystem::path& Art::EmojiRoot() {
  State& s = S();
  FindRoot(s);
  return s.root;
}

// Rounds up by integer division: 100 gives 115 / 16 = 7, so 112, while 128 stays 128. Zero and
// negative sizes count as 1 and land in bucket 16.
int Art::SizeBucket(int pixelSize) {
  int p = std::clamp(pixelSize, 1, kMaxRasterSize);
  return std::min(kMaxRasterSize, (p + kBucketStep - 1) / kBucketStep * kBucketStep);
}

std::string Art::EmojiCode(std::string_view nameOrCodepoint) { return CodeOf(nameOrCodepoint); }

bool Art::HasEmoji(std::string_view nameOrCodepoint) {
  std::string code = CodeOf(nameOrCodepoint);
  if (code.empty()) return false;
  std::error_code ec;
  // FileFor answers a path even when it found no file, so existence is tested again here. No
  // renderer is needed.
  return std::filesystem::exists(FileFor(code), ec);
}

std::vector<std::string_view> Art::EmojiNames() {
  std::vector<std::string_view> out;
  for (auto& e : kEmoji) out.push_back(e.name);
  return out;
}

SpritePtr Art::Svg(const std::filesystem::path& file, int pixelSize) {
  State& s = S();
  // Clamping before the key is built lets sizes 1024 and 5000 share one entry.
  pixelSize = std::clamp(pixelSize, 1, kMaxRasterSize);
  std::string f = file.string();
  auto key = std::make_pair(f, pixelSize);
  if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;
  if (!Renderer::HasCurrent()) {
    // No renderer yet (templates checked before the window opens): a sprite with the layout
    // and no raster, which rasterises when it is first drawn.
    float p = static_cast<float>(pixelSize);
    // This sprite is not put in the cache, so a call made after the renderer starts builds one
    // with a real raster.
    SpritePtr deferred = Sprite::Create(nullptr, RectF{}, {p, p});
    deferred->SetName(file.stem().string());
    deferred->SetRasterizer([f](int screenPixels) { return Raster(f, screenPixels); });
    return deferred;
  }
  SpritePtr raster = Raster(f, pixelSize);
  // The placeholder is not stored under this file's key; the null in rasters already makes the
  // next call cheap.
  if (!raster) return Placeholder(pixelSize);
  Vec2 logical{static_cast<float>(pixelSize), static_cast<float>(pixelSize)};
  Vec2 rs = raster->size();
  // The longer side takes pixelSize and the other follows the raster's proportions: a 112 by 56
  // raster asked for at 100 gets a logical size of 100 by 50.
  if (rs.x != rs.y && rs.x > 0 && rs.y > 0) {
    float k = pixelSize / std::max(rs.x, rs.y);
    logical = rs * k;
  }
  // Sizes 100 and 112 share the raster of bucket 112 but get separate sprites, because the layout
  // differs.
  SpritePtr sp = raster->WithLayout(logical, 100, {0.5f, 0.5f});
  sp->SetName(file.stem().string());
  sp->SetRasterizer([f](int screenPixels) { return Raster(f, screenPixels); });
  s.sprites[key] = sp;
  return sp;
}

SpritePtr Art::Emoji(std::string_view nameOrCodepoint, int pixelSize) {
  std::string code = CodeOf(nameOrCodepoint);
  if (code.empty()) {
    // The "name:" prefix keeps these keys apart from the file paths that Raster uses in the same
    // set.
    WarnOnce("name:" + std::string(nameOrCodepoint),
             "art: unknown emoji \"" + std::string(nameOrCodepoint) + "\"");
    return Placeholder(pixelSize);
  }
  return Svg(FileFor(code), pixelSize);
}

SpritePtr Art::Placeholder(int pixelSize) {
  State& s = S();
  pixelSize = std::clamp(pixelSize, 4, kMaxRasterSize);
  if (auto it = s.placeholders.find(pixelSize); it != s.placeholders.end()) return it->second;
  // The texture has the same 16 pixels a side at every requested size; only the sprite's logical
  // size changes.
  const int n = 16;  // texture pixels; four checks a side
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  auto* px = static_cast<Uint32*>(surf->pixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
      // The pitch is in bytes and may include padding, so it is divided by the 4 bytes of a pixel
      // to step by rows.
      px[y * (surf->pitch / 4) + x] = magenta ? 0xFFFF00FFu : 0xFF202020u;
    }
  TexturePtr tex = Texture::FromSurface(surf, "placeholder");
  SDL_FreeSurface(surf);
  if (!tex) return nullptr;
  // Replaces the linear filtering set by FromSurface, which would blur the checks when enlarged.
  SDL_SetTextureScaleMode(tex->sdl(), SDL_ScaleModeNearest);
  float p = static_cast<float>(pixelSize);
  SpritePtr sp = Sprite::Create(tex, {0, 0, n, n}, {p, p});
  sp->SetName("placeholder");
  s.placeholders[pixelSize] = sp;
  return sp;
}

// Counts only rasters that exist; remembered failures, sprites and placeholders are left out.
size_t Art::CacheSize() {
  size_t n = 0;
  for (auto& [k, v] : S().rasters)
    if (v) ++n;
  return n;
}

uint64_t Art::RasterCount() { return S().rasterCount; }

// The root and rasterCount survive, so the folder is not searched again and the count keeps rising
// across clears.
void Art::ClearCache() {
  State& s = S();
  s.rasters.clear();
  s.sprites.clear();
  s.placeholders.clear();
  s.warned.clear();
}

}  // namespace hr
