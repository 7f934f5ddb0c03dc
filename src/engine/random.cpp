#include "engine/random.h"

namespace hr {

namespace {
// xoshiro256** seeded through splitmix64: fast, well distributed and the same on every platform.
struct State {
  uint64_t s[4];
};
State g_rng;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Init {
  Init() { Random::InitState(0x4861797269646521ull); }
} g_init;
}  // namespace

void Random::InitState(uint64_t seed) {
  for (auto& v : g_rng.s) v = SplitMix(seed);
}

uint64_t Random::NextU64() {
  uint64_t* s = g_rng.s;
  uint64_t result = Rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection sampling keeps the draw unbiased.
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t v;
  do v = NextU64();
  while (v >= limit);
  return static_cast<int>(min + static_cast<int64_t>(v % span));
}

float Random::Value() {
  // 24 random bits over [0, 2^24] inclusive so 1.0 is reachable.
  uint64_t v = NextU64() >> 40;  // 0 .. 2^24-1
  uint64_t w = v + (NextU64() >> 63);  // 0 .. 2^24
  return static_cast<float>(static_cast<double>(w) / 16777216.0);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace hr
