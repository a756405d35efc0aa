#!/usr/bin/env bash
# Paste figures before and after in one run: Veskaro.exe of BASE_COMMIT beside the
# current tree's, both under the same rig, client and driver.
#
#   bench/paste-figures.sh [--keep] BASE_COMMIT
#
# Checks BASE_COMMIT out into a temporary git worktree (build-compare/paste-base), builds
# its x86_64 Veskaro.exe there (Release, -j2), then runs the end-to-end case
# paste_restore_time with VESKARO_EARLIER_APP pointing at it: for an idle client, one
# busy 1 s and 3 s from its activation, and one busy 1 s with a clipboard monitor that
# reads 100 ms after each change, how long after a click the reply is on the clipboard,
# in the client's input box and the operator's clipboard back, and what the box got.
# --keep leaves the worktree and its build for a quicker rerun.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

keep=0
[ "${1:-}" = --keep ] && { keep=1; shift; }
[ $# -eq 1 ] || { echo "usage: $0 [--keep] BASE_COMMIT" >&2; exit 2; }
base=$(git rev-parse --verify "$1^{commit}")

tree=$root/build-compare/paste-base
if [ ! -d "$tree" ]; then
  mkdir -p "$root/build-compare"
  git worktree add -q --detach "$tree" "$base"
else
  git -C "$tree" checkout -q --detach "$base"
fi
cleanup() { ((keep)) || git worktree remove --force "$tree" 2>/dev/null || true; }
trap cleanup EXIT

build=$tree/build-win-x86_64
[ -f "$build/CMakeCache.txt" ] || cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build" -j 2 --target Veskaro >/dev/null

echo "paste figures: earlier build is $(git rev-parse --short "$base"), this build is the working tree"
VESKARO_EARLIER_APP=$build/bin/Veskaro.exe scripts/e2e paste_restore_time
