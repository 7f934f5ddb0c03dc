/*
 * Turns hex colour text into a Color, two digits per channel, and leaves the output untouched when
 * the text is rejected.
 */
#include "engine/math.h"

#include <cctype>
#include <cstring>

namespace hr {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool Color::FromHex(const char* text, Color& out) {
  if (!text) return false;
  if (*text == '#') ++text;
  size_t n = std::strlen(text);
  if (n != 6 && n != 8) return false;
  // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" yields 255, 128, 0, 255.
  uint8_t ch[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  out = RGBA8(ch[0], ch[1], ch[2], ch[3]);
  return true;
}

}  // namespace hr
