// hayride-sounds: builds every sound of the game and writes each as a 16-bit WAV file, so the
// sounds can be listened to and measured outside the game.
//
//   build/hayride-sounds [FOLDER]     (default: ./sounds)
//
// One line per clip on stdout: name, channels, seconds, peak, RMS and mean (in -1..1 units, over
// all samples). Exit code 1 when a file cannot be written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/synth.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    std::printf("usage: %s [FOLDER]\nWrites every game sound as FOLDER/NAME.wav (default ./sounds).\n",
                argv[0]);
    return argc > 2 ? 2 : 0;
  }
  const fs::path dir = argc == 2 ? fs::path(argv[1]) : fs::path("sounds");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "hayride-sounds: cannot create '%s': %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  int failures = 0;
  std::printf("%-14s %2s %7s %8s %8s %9s\n", "clip", "ch", "seconds", "peak", "rms", "mean");
  for (const auto& [name, clip] : hr::synth::BuildGameClips()) {
    const fs::path file = dir / (name + ".wav");
    if (!hr::synth::WriteWav(*clip, file.string())) {
      std::fprintf(stderr, "hayride-sounds: cannot write '%s'\n", file.string().c_str());
      ++failures;
      continue;
    }
    const hr::synth::ClipStats s = hr::synth::MeasureClip(*clip);
    std::printf("%-14s %2d %7.3f %8.4f %8.4f %+9.5f\n", name.c_str(), clip->channels(), clip->length(), s.peak, s.rms,
                s.mean);
  }
  return failures ? 1 : 0;
}
