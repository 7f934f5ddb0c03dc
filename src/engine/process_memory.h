// What the operating system says about this process's memory.
#pragma once

#include <cstdint>

namespace hr {

// The most memory this process has held resident at once so far, in KiB (the operating
// system's own high-water mark, so a short spike between two looks is not missed).
int64_t PeakResidentKiB();

}  // namespace hr
