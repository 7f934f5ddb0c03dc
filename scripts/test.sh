#!/usr/bin/env bash
# Checks the include rule between the source folders, then builds Hayride twice and runs every
# test in each build:
#   build/       the normal configuration (RelWithDebInfo)
#   build-asan/  Debug with AddressSanitizer and UndefinedBehaviourSanitizer
# then builds the libFuzzer targets with clang in build-fuzz/ and runs each for a fixed short
# time from its committed seed corpus (fuzz/README.md), and last a short soak plays the whole
# loop with the bot in the sanitized build (tools/soak).
# All run even when one fails; the exit status is non-zero if the include rule is broken, a build
# failed to configure or to build, a test failed, a fuzz target found a fault or the soak failed.
# HAYRIDE_JOBS overrides the number of parallel jobs; HAYRIDE_FUZZ_SECONDS the time per fuzz
# target (0 skips the fuzz runs); HAYRIDE_SOAK_LEVELS the levels of the soak.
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
# A test run needs the file and line of every frame of a stack trace, not a debugger's whole
# picture: line tables only (-g1) build about a third faster than full debug information.
lines_only_release=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
lines_only_debug=(-DCMAKE_CXX_FLAGS_DEBUG="-g1")
run_config normal "$ROOT/build" "${common[@]}" "${lines_only_release[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAYRIDE_SANITIZE=OFF
run_config sanitized "$ROOT/build-asan" "${common[@]}" "${lines_only_debug[@]}" -DCMAKE_BUILD_TYPE=Debug -DHAYRIDE_SANITIZE=ON

# --- fuzz targets ----------------------------------------------------------------------
# Each target starts from its committed corpus (read only) and writes what it finds into a
# scratch corpus; a fault leaves its input as build-fuzz/findings/<target>/crash-… to be kept
# in fuzz/corpus/<target>/ once fixed. Targets run side by side, one job each.
FUZZ_SECONDS="${HAYRIDE_FUZZ_SECONDS:-25}"
run_fuzz() {
  local dir="$ROOT/build-fuzz"
  say "=== fuzz: configure ($dir)"
  if ! cmake -S "$ROOT" -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      "${lines_only_release[@]}" -DHAYRIDE_FUZZ=ON -DHAYRIDE_SANITIZE=OFF -DHAYRIDE_TESTS=OFF -DHAYRIDE_BENCH=OFF; then
    failures+=("fuzz: configure failed")
    return 0
  fi
  local targets=()
  local src
  for src in "$ROOT"/fuzz/fuzz_*.cpp; do
    src="$(basename "$src" .cpp)"
    [[ "$src" == fuzz_support ]] || targets+=("$src")
  done
  say "=== fuzz: build (-j$JOBS)"
  if ! cmake --build "$dir" -j"$JOBS" --target "${targets[@]}"; then
    failures+=("fuzz: build failed")
    return 0
  fi
  if ((FUZZ_SECONDS <= 0)); then
    say "=== fuzz: runs skipped (HAYRIDE_FUZZ_SECONDS=0)"
    return 0
  fi
  say "=== fuzz: ${#targets[@]} targets, ${FUZZ_SECONDS} s each"
  local pids=() t
  for t in "${targets[@]}"; do
    local work="$dir/findings/$t"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    local dict=()
    [[ -f "$ROOT/fuzz/$t.dict" ]] && dict=(-dict="$ROOT/fuzz/$t.dict")
    # An input that runs a minute is a hang (the first template with the audio manager synthesises
    # every clip once, which takes seconds on a small machine); 4 MB is the largest file the game
    # reads.
    (cd "$work" && ASAN_OPTIONS="detect_leaks=1:halt_on_error=1" \
      "$dir/$t" -max_total_time="$FUZZ_SECONDS" -timeout=60 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 "${dict[@]}" -artifact_prefix="$work/" \
      "$work/corpus" "$ROOT/fuzz/corpus/$t" >"$work/log.txt" 2>&1) &
    pids+=($!)
    # As many at once as the machine has jobs.
    if ((${#pids[@]} >= JOBS)); then
      wait "${pids[0]}" || true
      pids=("${pids[@]:1}")
    fi
  done
  wait || true
  for t in "${targets[@]}"; do
    local work="$dir/findings/$t"
    local execs
    execs="$(awk '/stat::number_of_executed_units/ { print $2 }' "$work/log.txt")"
    if compgen -G "$work/crash-*" >/dev/null || compgen -G "$work/timeout-*" >/dev/null ||
        compgen -G "$work/leak-*" >/dev/null || compgen -G "$work/oom-*" >/dev/null ||
        [[ -z "$execs" ]]; then
      tail -n 60 "$work/log.txt"
      failures+=("fuzz: $t found a fault (input and log in $work)")
    else
      say "fuzz: $t: ${execs} inputs, no fault"
    fi
  done
}
run_fuzz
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
say "both configurations built and passed every test; the fuzz targets found nothing."
