# shellcheck shell=bash
# The end-to-end cases, sourced by scripts/e2e, which provides the helpers (drv,
# make_rundir, start_app, expect_*). Each case runs in a subshell under "set -e": the
# first command that fails ends it, and what it printed is the reason.
#
# Texts: 提示 is the title of every start-up message box; 常用回复 is the caption of the
# reply editor window; control names are those of the forms.

# shellcheck disable=SC2034  # read by scripts/e2e
cases=(main_window_layout editor_window_layout both_tables_missing note_table_missing
       reply_table_missing esc_in_note_box_ends_process note_box_typing note_box_limit
       editor_esc_and_reopen desktop_check dock_beside_client redock_on_move_and_resize
       hide_changes_nothing quit_docks_zeros open_shows_nickname id_length_limits
       long_nickname none_empties_labels client_started_later tick_cost)

# The main window shows only once its creation handler has finished, so once it is
# visible no start-up message box can still come.
no_message_box_left() {
  expect_eq "message boxes open after start-up" "$(drv count-dialogs 提示)" 0
}

case_main_window_layout() {
  local dir; dir=$(make_rundir layout)
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
  check_window Veskaro
}

case_editor_window_layout() {
  local dir; dir=$(make_rundir editor_layout)
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  drv click Veskaro 按钮2
  drv wait-window 常用回复 30 >/dev/null
  check_window 常用回复
  expect_eq "reply editor windows" "$(drv count 常用回复)" 1
}

case_both_tables_missing() {
  local dir; dir=$(make_rundir both_missing)
  remove_table "$dir" 用户备注
  remove_table "$dir" 常用回复
  start_app "$dir"
  # The note table's box comes first, alone; the window is not shown before both are closed.
  drv wait-window 提示 30 >/dev/null
  expect_eq "message boxes open at once" "$(drv count-dialogs 提示)" 1
  expect_eq "main window shown during the first box" "$(drv visible Veskaro)" no
  expect_message_box 提示 打开用户备注数据库失败
  drv wait-window 提示 30 >/dev/null
  expect_eq "main window shown during the second box" "$(drv visible Veskaro)" no
  expect_message_box 提示 打开常用回复数据库失败
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
  expect_running "after the two message boxes"
}

# One table missing: exactly its message box, then the main window.
expect_one_table_missing() {
  local table=$1 message=$2 dir
  dir=$(make_rundir "missing_$table")
  remove_table "$dir" "$table"
  start_app "$dir"
  expect_message_box 提示 "$message"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
  expect_running "after the message box"
}

case_note_table_missing() { expect_one_table_missing 用户备注 打开用户备注数据库失败; }

case_reply_table_missing() { expect_one_table_missing 常用回复 打开常用回复数据库失败; }

case_esc_in_note_box_ends_process() {
  local dir; dir=$(make_rundir esc_main)
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
  # The driver gives the note box the focus and checks it holds it before pressing Esc.
  drv key Veskaro 编辑框1 Esc
  expect_exit 30 0
  expect_eq "main windows left" "$(drv count Veskaro)" 0
}

# Polls a control's text (a JSON string) until it is one of the wanted ones; typed keys
# arrive asynchronously, so the wait only bounds a failure.
wait_text() {   # CAPTION CONTROL SECONDS WANTED...
  local caption=$1 control=$2 seconds=$3 got=""
  shift 3
  for _ in $(seq $((seconds * 10))); do
    got=$(drv text "$caption" "$control") || return 1
    for want in "$@"; do [ "$got" = "$want" ] && return 0; done
    sleep 0.1
  done
  echo "$caption/$control: text $got, expected one of: $*"; return 1
}

case_note_box_typing() {
  local dir; dir=$(make_rundir typing)
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
  # Enter in the note box breaks the line and nothing else happens.
  drv type Veskaro 编辑框1 ab
  drv key Veskaro 编辑框1 Enter
  drv type Veskaro 编辑框1 cd
  wait_text Veskaro 编辑框1 30 '"ab\r\ncd"' '"ab\rcd"' '"ab\ncd"'
  expect_running "after Enter in the note box"
}

case_note_box_limit() {
  local dir; dir=$(make_rundir limit)
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
  # The operator can type at most 512 characters: of 512 x and 8 y, the y are refused.
  local keys; keys=$(printf 'x%.0s' $(seq 512))yyyyyyyy
  drv type Veskaro 编辑框1 "$keys"
  # Input is handled in order, so once a later click has moved the focus, every key
  # before it has been handled.
  drv click Veskaro 组合框1
  for _ in $(seq 300); do [ "$(drv focus Veskaro)" = 组合框1 ] && break; sleep 0.1; done
  expect_eq "focus after the click" "$(drv focus Veskaro)" 组合框1
  expect_eq "note box after 520 keys" "$(drv text Veskaro 编辑框1)" "\"${keys:0:512}\""
}

case_editor_esc_and_reopen() {
  local dir; dir=$(make_rundir editor)
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left

  # 新增 opens the editor in front, its boxes empty.
  drv click Veskaro 按钮2
  drv wait-window 常用回复 30 >/dev/null
  drv wait-foreground 常用回复 30
  expect_eq "reply editor windows" "$(drv count 常用回复)" 1

  # Opening it again while it is open only brings it to the front: same window, the
  # operator's typing kept.
  local first; first=$(drv wait-window 常用回复 1)
  drv type 常用回复 编辑框2 分类甲
  drv activate Veskaro
  drv wait-foreground Veskaro 30
  drv click Veskaro 按钮2
  drv wait-foreground 常用回复 30
  expect_eq "reply editor windows after the second 新增" "$(drv count 常用回复)" 1
  expect_eq "reply editor window after the second 新增" "$(drv wait-window 常用回复 1)" "$first"
  drv controls 常用回复 | grep -q '"name":"编辑框2".*"text":"分类甲"' ||
    { echo "编辑框2 lost its text when the editor was opened again"; return 1; }

  # Minimised, it is restored by 新增.
  drv minimize 常用回复
  drv activate Veskaro
  drv click Veskaro 按钮2
  drv wait-foreground 常用回复 30
  drv window 常用回复 | grep -q '"iconic":false' || { echo "新增 did not restore the minimised editor"; return 1; }
  expect_eq "reply editor windows after restoring" "$(drv count 常用回复)" 1

  # Esc closes the editor only.
  drv key 常用回复 编辑框2 Esc
  drv wait-gone 常用回复 30
  expect_running "after Esc in the reply editor"
  expect_eq "main window shown after Esc in the editor" "$(drv visible Veskaro)" yes

  # Opened again, it is built afresh from its form: the typed category is gone.
  drv click Veskaro 按钮2
  drv wait-window 常用回复 30 >/dev/null
  drv controls 常用回复 | grep -q '"name":"编辑框2".*"text":"",' ||
    { echo "编辑框2 of a reopened editor is not empty"; return 1; }
}

# ---- following the client -------------------------------------------------------------
# The tracker ticks every 500 ms. A change in the client shows at the next tick; a read
# of the main window takes a few tenths of a second under Wine, so "at the next tick" is
# checked as "within 1.5 s", and "nothing changes" as the same at every read for 1.5 s.
# A read is timed from its start: on a busy machine one read can outlast the whole wait,
# and only a read begun after the deadline may fail it.
next_tick_ms=1500
settle_ms=1500

now_ms() { date +%s%3N; }

# The main window's docking and contact state into the variables main_state.py names.
read_main() {
  local window controls
  window=$(drv window Veskaro) || return 1
  controls=$(drv controls Veskaro) || return 1
  eval "$(python3 "$root/tests/e2e/main_state.py" "$window" "$controls")"
}

# Polls the main window until CONDITION (shell code over read_main's variables) holds.
wait_main() {   # MS CONDITION
  local deadline=$(($(now_ms) + $1)) started
  for (( ; ; )); do
    started=$(now_ms)
    read_main || return 1
    eval "$2" && return 0
    if ((started > deadline)); then
      echo "not within $1 ms: $2"
      echo "  main window: $main_summary"
      return 1
    fi
    sleep 0.1
  done
}

# Reads the main window again and again until a read begins MS after the first;
# CONDITION must hold at every read.
hold_main() {   # MS CONDITION
  local deadline=$(($(now_ms) + $1)) started
  for (( ; ; )); do
    started=$(now_ms)
    read_main || return 1
    if ! eval "$2"; then
      echo "no longer true within $1 ms: $2"
      echo "  main window: $main_summary"
      return 1
    fi
    ((started < deadline)) || return 0
    sleep 0.1
  done
}

# The list ends 50 pixels above the window's bottom (never below zero height), as the
# height was read back, and 标签2 lies 3 pixels below the list.
list_follows() {
  local want=$((win_height - list_top - 50))
  if ((want < 0)); then want=0; fi
  [ "$list_height" = "$want" ] && [ "$label2_top" = $((list_top + list_height + 3)) ]
}

docked_beside() {   # X Y W H: the client window's outer rectangle
  [ "$win_left" = $(($1 + $3)) ] && [ "$win_top" = "$2" ] && [ "$win_height" = "$4" ] && list_follows
}

# Docked to no window: left and top 0, and the height 0 as far as Windows allows, which
# for a framed window is its smallest tracking height.
min_height=""
docked_to_zeros() {
  [ -n "$min_height" ] || min_height=$(drv min-track | cut -d' ' -f2)
  [ "$win_left" = 0 ] && [ "$win_top" = 0 ] && [ "$win_height" = "$min_height" ] &&
    list_follows
}

contact_shown() {   # WXID NICKNAME
  [ "$wxid" = "$1" ] && [ "$nickname" = "$2" ]
}

# The note box as a change leaves it until a note load ends (none is started yet).
note_loading() {
  [ "$note_text" = "加载中..." ] && [ "$note_enabled" = false ]
}

start_main() {   # NAME
  local dir; dir=$(make_rundir "$1")
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
}

# The probe is resolved once, when the main window is created: a client that is to be
# followed starts first, at its start rectangle 100,50 800x600.
start_client_then_main() {   # NAME
  client_start "$work/clients/$1"
  start_main "$1"
  wait_main "$next_tick_ms" 'docked_beside 100 50 800 600'
}

case_desktop_check() {
  local code=0
  (cd "$work" && "$wine" "$desktop_check_exe") >"$work/desktop_check.log" 2>&1 || code=$?
  if [ "$code" != 0 ]; then
    echo "desktop_check exited with $code:"
    cat "$work/desktop_check.log"
    return 1
  fi
}

case_dock_beside_client() {
  client_start "$work/clients/dock"
  client move 100 50 800 600
  start_main dock
  wait_main "$next_tick_ms" 'docked_beside 100 50 800 600'
  # Docking never moves the list's top: the form's 384.
  expect_eq "list top" "$list_top" 384
}

case_redock_on_move_and_resize() {
  start_client_then_main redock
  # One pixel to the right; then only narrower (the left edge follows the client's right
  # edge); then lower and shorter (the list shrinks with the window).
  local rect
  for rect in "101 50 800 600" "101 50 700 600" "101 80 700 500"; do
    client move $rect
    wait_main "$next_tick_ms" "docked_beside $rect"
  done
}

case_hide_changes_nothing() {
  start_client_then_main hide
  local before=$main_summary
  client hide
  expect_eq "client window visible" "$(drv visible 微信)" no
  # The hidden window is still found, with the same rectangle: no docking.
  hold_main "$settle_ms" '[ "$main_summary" = "$before" ]'
}

case_quit_docks_zeros() {
  start_client_then_main quit
  client_quit
  wait_main "$next_tick_ms" docked_to_zeros
  hold_main "$settle_ms" docked_to_zeros
  # Docked with zeros once only: moved by hand, the window stays where it was put.
  drv move Veskaro 300 200 342 700
  hold_main "$settle_ms" '[ "$win_left" = 300 ] && [ "$win_top" = 200 ] && [ "$win_height" = 700 ]'
  # A client window found again is a change: docked back beside it.
  client_start "$work/clients/quit_again"
  wait_main 2500 'docked_beside 100 50 800 600'
}

case_open_shows_nickname() {
  start_client_then_main open
  contact_shown "" "" || { echo "a contact is shown before any conversation is open: $main_summary"; return 1; }
  client open wxid_alice 爱丽丝
  wait_main "$next_tick_ms" 'contact_shown wxid_alice 爱丽丝 && note_loading'
}

case_id_length_limits() {
  start_client_then_main id_length
  local id20=wxid_0123456789abcde
  expect_eq "length of the 20-character id" "${#id20}" 20
  # 20 characters and the end unit fill the 42 bytes read: the id shows whole.
  client open "$id20" 甲
  wait_main "$next_tick_ms" "contact_shown $id20 甲"
  # 21 characters leave no end in the 42 bytes: the empty id, which differs from the
  # shown one, so the tick shows it and reads the nickname the client holds.
  client open "${id20}f" 乙
  wait_main "$next_tick_ms" 'contact_shown "" 乙 && note_loading'
  # Another id of 21 characters reads as the empty id again: no change, and the new
  # nickname is not read.
  client open "${id20}g" 丙
  hold_main "$settle_ms" 'contact_shown "" 乙'
}

case_long_nickname() {
  start_client_then_main long_nickname
  local ten=一二三四五六七八九十
  # 40 UTF-16 units; the 64 bytes read hold the first 32.
  client open wxid_long "$ten$ten$ten$ten"
  wait_main "$next_tick_ms" "contact_shown wxid_long $ten$ten${ten}一二"
}

case_none_empties_labels() {
  start_client_then_main none
  client open wxid_alice 爱丽丝
  wait_main "$next_tick_ms" 'contact_shown wxid_alice 爱丽丝'
  client none
  wait_main "$next_tick_ms" 'contact_shown "" ""'
}

case_client_started_later() {
  start_main later
  read_main
  local before=$main_summary
  contact_shown "" "" || { echo "a contact is shown with no client: $main_summary"; return 1; }
  # No client window: the main window stays where its form puts it.
  hold_main "$settle_ms" '[ "$main_summary" = "$before" ]'
  client_start "$work/clients/later"
  client open wxid_bob 鲍勃
  # The window is looked up at every tick, so it is docked to ...
  wait_main 2500 'docked_beside 100 50 800 600'
  # ... but the memory is read through the probe resolved at start-up, with no client.
  hold_main "$settle_ms" 'contact_shown "" ""'
}

# A measurement, not a check: what a steady tick costs against the real client under
# Wine, beside the bare reads. It passes when the program could measure.
case_tick_cost() {
  client_start "$work/clients/tick_cost"
  client open wxid_alice 爱丽丝
  local code=0
  (cd "$work" && "$wine" "$tick_cost_exe") >"$work/tick_cost.log" 2>&1 || code=$?
  cat "$work/tick_cost.log"
  if [ "$code" != 0 ]; then echo "tick_cost exited with $code"; return 1; fi
  # Wine's C library ends lines with \r\n.
  tr -d '\r' <"$work/tick_cost.log" | grep ' us$' | while read -r line; do report "$line"; done
}

# The real main window as the operator sees it, cut from the X screen.
take_screenshot() {
  local dir; dir=$(make_rundir screenshot)
  start_app "$dir"
  drv wait-window Veskaro 30 >/dev/null
  no_message_box_left
  local rect
  rect=$(drv window Veskaro | python3 -c 'import json,sys; x,y,w,h=json.load(sys.stdin)["rect"]; print(f"{w}x{h}+{x}+{y}")')
  mkdir -p "$(dirname "$1")"
  sleep 1   # only for the picture: let the window finish painting
  xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop "$rect" +repage "png:$1"
  stop_app
}
