#!/usr/bin/env bash
# Checks the include rule between the source folders, then builds Hayride twice and runs every
# test in each build:
#   build/       the normal configuration (RelWithDebInfo)
#   build-asan/  Debug with AddressSanitizer and UndefinedBehaviourSanitizer
# Both run even when the first fails; then a short soak plays the whole loop with the bot in the
# sanitized build (tools/soak). The exit status is non-zero if the include rule is broken, either
# build failed to configure, to build, or had a failing test, or the soak failed. HAYRIDE_JOBS
# overrides the number of parallel jobs, HAYRIDE_SOAK_LEVELS the levels of the soak.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf 'test: %s\n' "$*"; }

bash "$ROOT/scripts/setup.sh"

# One job per core, but no more than one per 2 GiB of free memory: a sanitized C++ compile can
# take well over a gigabyte.
jobs_for_machine() {
  local cores mem_kb by_mem
  cores="$(nproc)"
  mem_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)"
  if [[ "$mem_kb" =~ ^[0-9]+$ ]]; then
    by_mem=$((mem_kb / (2 * 1024 * 1024)))
    if ((by_mem < 1)); then by_mem=1; fi
    if ((by_mem < cores)); then cores="$by_mem"; fi
  fi
  printf '%s\n' "$cores"
}
JOBS="${HAYRIDE_JOBS:-$(jobs_for_machine)}"

# The tests (and the test discovery that runs at build time) never open a window or a sound device.
export SDL_VIDEODRIVER=dummy
export SDL_AUDIODRIVER=dummy
# Sanitizers: stop at the first report, with a stack trace, and look for leaks at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=0:print_stacktrace=1:check_initialization_order=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:report_error_type=1}"

failures=()

# The include rule (docs/architecture.md) is checked first: it takes a fraction of a second.
say "=== include rule"
if ! python3 "$ROOT/scripts/check_includes.py" --self-test || ! python3 "$ROOT/scripts/check_includes.py" "$ROOT"; then
  failures+=("include rule broken")
fi

# run_config NAME BUILD_DIR CMAKE_ARGS...: configure, build and test one configuration; a failed
# step is recorded in failures[] and ends this configuration only.
run_config() {
  local name="$1" dir="$2"
  shift 2
  say "=== $name: configure ($dir)"
  if ! cmake -S "$ROOT" -B "$dir" "$@"; then
    failures+=("$name: configure failed")
    return 0
  fi
  say "=== $name: build (-j$JOBS)"
  if ! cmake --build "$dir" -j"$JOBS"; then
    failures+=("$name: build failed")
    return 0
  fi
  say "=== $name: tests"
  if ! ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$JOBS"; then
    failures+=("$name: tests failed")
  fi
  return 0
}

# Every option is given explicitly, so a build folder configured by hand earlier (say, without
# the tests) is put back to what CI builds.
common=(-DHAYRIDE_TESTS=ON -DHAYRIDE_BENCH=ON)
run_config normal "$ROOT/build" "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAYRIDE_SANITIZE=OFF
run_config sanitized "$ROOT/build-asan" "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DHAYRIDE_SANITIZE=ON

# A short soak: the bot plays the whole loop in the sanitized game, level after level, in one
# process; any sanitizer report, a leak at exit or a stuck loop fails it (tools/soak).
if [[ -x "$ROOT/build-asan/hayride" ]]; then
  say "=== soak (${HAYRIDE_SOAK_LEVELS:-20} levels, sanitized)"
  if ! python3 "$ROOT/tools/soak" "${HAYRIDE_SOAK_LEVELS:-20}" --build "$ROOT/build-asan"; then
    failures+=("soak failed")
  fi
else
  failures+=("soak: no sanitized game to play")
fi

if ((${#failures[@]} > 0)); then
  for f in "${failures[@]}"; do
    say "FAILED: $f"
  done
  exit 1
fi
say "both configurations built and passed every test."
