#!/usr/bin/env bash
# Whole processes, the table tool beside the sqlite3 command-line shell on the same rows:
# an export of 20000 replies to CSV, and a find of the last of 100000 notes (no index on
# either side, so both scan). Each is timed REPS times (default 5) and the median is
# printed; strace -f -c counts the file calls per record of each export and of the find.
#
#   bench/processes.sh [--reps N] [--data DIR] EDBTOOL [NOTE_FILL]
#
# EDBTOOL may also come as $EDBTOOL; NOTE_FILL (the bench helper that adds the notes in one
# process) defaults to note_fill beside EDBTOOL. The tables are made with EDBTOOL init,
# import-replies and NOTE_FILL, the databases with sqlite3 .import. With --data DIR they
# are made there once and reused, so two builds are timed on the same bytes; without it
# they live in a temporary directory removed at the end.
#
# Output: one "KEY VALUE # what" line per figure (times in ms), for bench/compare.sh.
# Timings are noisy on a shared machine: the medians help, a quiet machine helps more.
set -euo pipefail

usage() {
  echo "usage: $0 [--reps N] [--data DIR] EDBTOOL [NOTE_FILL]" >&2
  exit 2
}

reps=5
data=
while [[ $# -gt 0 ]]; do
  case $1 in
    --reps) [[ $# -ge 2 && $2 =~ ^[1-9][0-9]*$ ]] || usage; reps=$2; shift 2 ;;
    --data) [[ $# -ge 2 ]] || usage; data=$2; shift 2 ;;
    -h|--help) usage ;;
    -*) usage ;;
    *) break ;;
  esac
done
edbtool=${1:-${EDBTOOL:-}}
[[ -n $edbtool && $# -le 2 ]] || usage
note_fill=${2:-$(dirname "$edbtool")/note_fill}
for tool in "$edbtool" "$note_fill"; do
  [[ -x $tool ]] || { echo "$0: $tool is not an executable" >&2; exit 2; }
done
for cmd in sqlite3 strace awk; do
  command -v "$cmd" >/dev/null || {
    echo "$0: needs $cmd (apt-get install sqlite3 strace)" >&2
    exit 2
  }
done

replies=20000
notes=100000
if [[ -z $data ]]; then
  data=$(mktemp -d "${TMPDIR:-/tmp}/veskaro-proc-XXXXXX")
  trap 'rm -rf "$data"' EXIT
fi
mkdir -p "$data"
reply_table=$data/tables/常用回复.edb
note_table=$data/tables/用户备注.edb
reply_db=$data/replies.sqlite
note_db=$data/notes.sqlite
out=$data/out
mkdir -p "$out"

# The rows: five categories and bodies of about 60 characters; distinct WXIDs.
make_rows() {
  awk -v n="$replies" 'BEGIN {
    split("常用问候,售后服务,价格说明,物流发货,活动优惠", cat, ",")
    print "分类,正文" > "'"$data"'/replies.csv"
    for (i = 0; i < n; i++) {
      line = cat[i % 5 + 1] ",您好，感谢您的咨询！商品均为正品，支持七天无理由退换货。#" i
      print line > "'"$data"'/replies.csv"
      print (i + 1) "," line > "'"$data"'/replies-db.csv"
    }
  }'
  awk -v n="$notes" 'BEGIN {
    for (i = 0; i < n; i++)
      printf "wxid_%010d,老客户，周末不要打扰，发货前先确认地址#%d\n", i * 7919 + 12345, i
  }' > "$data/notes.csv"
}

make_data() {
  echo "making $replies replies and $notes notes in $data ..." >&2
  rm -rf "$data/tables" "$reply_db" "$note_db"
  mkdir -p "$data/tables"
  make_rows
  "$edbtool" init "$data/tables"
  "$edbtool" import-replies "$reply_table" "$data/replies.csv"
  "$note_fill" "$note_table" < "$data/notes.csv"
  sqlite3 "$reply_db" "CREATE TABLE replies(id REAL, category TEXT, body TEXT);" \
    ".import --csv $data/replies-db.csv replies"
  sqlite3 "$note_db" "CREATE TABLE notes(wxid TEXT, note TEXT);" \
    ".import --csv $data/notes.csv notes"
  touch "$data/made"
}
[[ -e $data/made ]] || make_data

last_wxid=$(tail -n 1 "$data/notes.csv" | cut -d, -f1)

# Median wall time in ms of REPS runs of a command, its output thrown away.
median_ms() {
  local i start end
  for ((i = 0; i < reps; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
  done | sort -n | awk '{ t[NR] = $1 } END {
    m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "%.1f\n", m / 1000 }'
}

# Calls per record from strace -c: the file calls a table or database is read with
# (positioned reads and writes, locks, lengths, cuts, seeks), and every system call.
strace_per_record() {
  local records=$1 summary=$data/strace.txt
  shift
  strace -f -c -o "$summary" "$@" >/dev/null
  awk -v n="$records" '
    $NF ~ /^(pread64|pwrite64|fcntl|fstat|newfstatat|statx|lseek|ftruncate)$/ { file += $4 }
    $NF == "total" { all = $4 }
    END { printf "%.2f %.2f\n", file / n, all / n }' "$summary"
}

export_tool() { "$edbtool" export-replies "$reply_table" "$out/replies-tool.csv"; }
export_sqlite() { sqlite3 -csv "$reply_db" "SELECT category, body FROM replies;" > "$out/replies-sqlite.csv"; }
find_tool() { "$edbtool" find "$note_table" 用户WXID "$last_wxid"; }
find_sqlite() { sqlite3 "$note_db" "SELECT rowid - 1 FROM notes WHERE wxid = '$last_wxid';"; }

# Both sides must have done the work before their times mean anything.
export_tool
export_sqlite
rows_tool=$(($(wc -l < "$out/replies-tool.csv") - 1))
rows_sqlite=$(wc -l < "$out/replies-sqlite.csv")
found_tool=$(find_tool)
found_sqlite=$(find_sqlite)
if [[ $rows_tool != "$replies" || $rows_sqlite != "$replies" || $found_tool != $((notes - 1)) ||
      $found_sqlite != $((notes - 1)) ]]; then
  echo "$0: wrong results: export $rows_tool/$rows_sqlite rows, find $found_tool/$found_sqlite" >&2
  exit 1
fi

read -r tool_file tool_all < <(strace_per_record "$replies" "$edbtool" export-replies "$reply_table" "$out/s.csv")
read -r db_file db_all < <(strace_per_record "$replies" sqlite3 -csv "$reply_db" "SELECT category, body FROM replies;")
read -r find_file find_all < <(strace_per_record "$notes" "$edbtool" find "$note_table" 用户WXID "$last_wxid")

echo "export_ms $(median_ms export_tool) # edbtool export-replies, $replies replies (median of $reps)"
echo "sqlite_export_ms $(median_ms export_sqlite) # sqlite3 -csv SELECT category, body"
echo "find_ms $(median_ms find_tool) # edbtool find, last of $notes notes"
echo "sqlite_find_ms $(median_ms find_sqlite) # sqlite3 SELECT WHERE wxid = (no index)"
echo "export_file_calls_per_rec $tool_file # strace: pread64 pwrite64 fcntl fstat lseek ftruncate"
echo "export_syscalls_per_rec $tool_all # strace: every system call"
echo "sqlite_export_file_calls_per_rec $db_file # strace, sqlite3's export"
echo "sqlite_export_syscalls_per_rec $db_all # strace, sqlite3's export"
echo "find_file_calls_per_rec $find_file # strace, edbtool find (open included)"
echo "find_syscalls_per_rec $find_all # strace, edbtool find: every system call"
