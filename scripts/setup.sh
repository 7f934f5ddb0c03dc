#!/usr/bin/env bash
# Puts everything Hayride needs to build, test and play on a Debian 12 machine:
#   1. the Debian packages (g++, and clang for the fuzz targets, CMake, SDL2 and friends, Box2D,
#      SQLite, JSON, test and benchmark libraries, the CJK font, matplotlib for the balance
#      report's charts, Node.js for the art), only those that are missing;
#   2. the emoji art (`@twemoji/svg`) into node_modules/, from the committed package-lock.json,
#      only when it is missing or the lock changed since the last install.
# Safe to run any number of times: a machine that has it all is left alone.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf 'setup: %s\n' "$*"; }
die() { printf 'setup: error: %s\n' "$*" >&2; exit 1; }

APT_PACKAGES=(
  g++
  clang
  cmake
  pkg-config
  libsdl2-dev
  libsdl2-image-dev
  libsdl2-ttf-dev
  libsdl2-mixer-dev
  libbox2d-dev
  libsqlite3-dev
  nlohmann-json3-dev
  libgtest-dev
  googletest
  libbenchmark-dev
  libfontconfig-dev
  fonts-wqy-microhei
  python3-matplotlib
)

# --- Debian packages ---------------------------------------------------------------

command -v dpkg-query >/dev/null 2>&1 ||
  die "dpkg-query not found: this script is written for Debian 12 (apt/dpkg)."

pkg_installed() {
  local status
  status="$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null || true)"
  [[ "$status" == ii* ]]
}

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  pkg_installed "$pkg" || missing+=("$pkg")
done
# Node.js and npm are checked as commands, not packages: a Node.js installed from another source
# brings its own npm, and Debian's npm package would clash with it.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

did_something=0
if ((${#missing[@]} > 0)); then
  command -v apt-get >/dev/null 2>&1 || die "apt-get not found; cannot install: ${missing[*]}"
  if ((EUID == 0)); then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  else
    die "not root and sudo is not available; install these as root: ${missing[*]}"
  fi
  say "installing missing Debian packages: ${missing[*]}"
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

  still_missing=()
  for pkg in "${APT_PACKAGES[@]}"; do
    pkg_installed "$pkg" || still_missing+=("$pkg")
  done
  command -v node >/dev/null 2>&1 || still_missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || still_missing+=(npm)
  ((${#still_missing[@]} == 0)) || die "still missing after apt-get install: ${still_missing[*]}"
  did_something=1
fi

# --- art: the npm package ------------------------------------------------------------
# The stamp lives inside node_modules/, so removing node_modules/ also forgets the stamp.

lock="$ROOT/package-lock.json"
art_dir="$ROOT/node_modules/@twemoji/svg"
stamp="$ROOT/node_modules/.hayride-lock.sha256"

[[ -f "$lock" && -f "$ROOT/package.json" ]] || die "package.json or package-lock.json missing in $ROOT"

lock_sum="$(cd "$ROOT" && sha256sum package.json package-lock.json)"

art_reason=""
if [[ ! -d "$art_dir" ]]; then
  art_reason="node_modules/@twemoji/svg is missing"
elif [[ ! -f "$stamp" ]] || [[ "$(cat "$stamp")" != "$lock_sum" ]]; then
  art_reason="package-lock.json changed since the last install"
fi

if [[ -n "$art_reason" ]]; then
  say "installing the art ($art_reason): npm ci"
  (cd "$ROOT" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  [[ -d "$art_dir" ]] || die "npm ci finished but $art_dir is not there"
  printf '%s\n' "$lock_sum" >"$stamp"
  did_something=1
fi

if ((did_something)); then
  say "done: the machine has everything Hayride needs."
else
  say "nothing to do: all ${#APT_PACKAGES[@]} Debian packages, Node.js, npm and the art are in place."
fi
