#!/usr/bin/env bash
# Before and after in one run: the table benchmarks of BASE_COMMIT beside those of the
# current tree, measured with the same benchmark code.
#
#   bench/compare.sh [--reps N] [--keep] BASE_COMMIT
#
# Checks BASE_COMMIT out into a temporary git worktree, puts this tree's bench/ over its
# own (the benchmarks use only what the table layer had at BASE_COMMIT, so they build on
# both), builds share_bench, tables_bench, edbtool and note_fill in Release in
# build-compare/before and build-compare/after (or $COMPARE_DIR), -j2, then runs both
# sides back to back:
#   - share_bench: the tables behind a 0.2 ms round trip per file call;
#   - the reply scan of 20000 replies in tables_bench, beside SQLite's same SELECT;
#   - bench/processes.sh with each side's edbtool, on the same table files.
# and prints before | after | anchor (SQLite where there is one). N repetitions (default
# 3) of the scan and the processes, medians; share_bench runs once (its times are mostly
# the round trips it counts). --keep leaves the worktree for a quicker rerun.
set -euo pipefail

usage() {
  echo "usage: $0 [--reps N] [--keep] BASE_COMMIT" >&2
  exit 2
}

reps=3
keep=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --reps) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; reps=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -*) usage ;;
    *) break ;;
  esac
done
[[ $# -eq 1 ]] || usage
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
base=$(git -C "$root" rev-parse --verify --quiet "$1^{commit}") || {
  echo "$0: $1 is not a commit" >&2
  exit 2
}
work=${COMPARE_DIR:-$root/build-compare}
src=$work/before-src
mkdir -p "$work"

remove_worktree() { git -C "$root" worktree remove --force "$src" 2>/dev/null || rm -rf "$src"; }
if [[ -d $src ]] && git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$src" checkout -q --force --detach "$base"
else
  rm -rf "$src"
  git -C "$root" worktree prune
  git -C "$root" worktree add -q --detach "$src" "$base"
fi
[[ $keep == 1 ]] || trap remove_worktree EXIT
# The benchmarks of this tree, over the layer of BASE_COMMIT; cp -a keeps the times, so
# an unchanged file does not rebuild.
rm -rf "$src/bench"
cp -a "$root/bench" "$src/bench"

targets=(share_bench tables_bench edbtool note_fill)
build() {  # SOURCE BUILD_DIR
  echo "building $2 ..." >&2
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$2" -j2 --target "${targets[@]}" >/dev/null
}
build "$src" "$work/before"
build "$root" "$work/after"

out=$work/figures
mkdir -p "$out"
data=$work/proc-data
# Made by the base's tool, so both sides read the same bytes.
rm -rf "$data"
for side in before after; do
  bin=$work/$side/bin
  echo "running $side ..." >&2
  "$bin/share_bench" --benchmark_format=json >"$out/$side-share.json" 2>/dev/null
  "$bin/tables_bench" --benchmark_filter='^BM_ReplyScan/(Tables|Sqlite)/20000$' \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$out/$side-scan.json" 2>/dev/null
  "$root/bench/processes.sh" --reps "$reps" --data "$data" "$bin/edbtool" "$bin/note_fill" >"$out/$side-proc.txt"
done
rm -rf "$data"

echo "before: $(git -C "$root" log -1 --format='%h %s' "$base")"
echo "after:  $(git -C "$root" log -1 --format='%h %s')$(git -C "$root" diff --quiet HEAD -- . ':!bench' || echo ' (with changes not committed)')"
python3 "$root/bench/compare_figures.py" "$out"
