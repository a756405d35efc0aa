# shellcheck shell=bash
# The end-to-end cases, sourced by scripts/e2e, which provides the helpers (drv,
# make_rundir, start_app, expect_*). Each case runs in a subshell under "set -e": the
# first command that fails ends it, and what it printed is the reason.
#
# Texts: 提示 is the title of every start-up message box; 常用回复 is the caption of the
# reply editor window; control names are those of the forms.

# shellcheck disable=SC2034  # read by scripts/e2e
cases=(main_window_layout editor_window_layout both_tables_missing note_table_missing
       category_arrow_keys
       reply_table_missing esc_in_note_box_ends_process note_box_typing note_box_limit
       editor_esc_and_reopen desktop_check layer_check dock_beside_client redock_on_move_and_resize
       dock_inside_at_screen_edge
       hide_changes_nothing quit_docks_zeros open_shows_nickname id_length_limits
       long_nickname none_empties_labels client_started_later client_restart_followed
       other_version_refused two_clients_follow_the_one_worked_in maximised_client_clicked_into
       replies_listed category_filter
       click_pastes_body quick_clicks_paste_each_once send_item_sends nickname_token_pasted
       busy_client_click_pastes_reply busy_client_send_sends_reply
       rig_clipboard_read_only_by_monitor clipboard_monitor_paste_lands paste_restore_time
       rig_monitor_reads_after_delay monitor_busy_1s_click monitor_busy_3s_click
       monitor_busy_1s_send monitor_busy_1s_enter monitor_busy_3s_enter monitor_busy_1s_ctrl_enter
       busy_client_enter_pastes_reply busy_3s_from_activation busy_6s_from_activation
       nickname_after_quick_change close_during_paste client_killed_during_paste
       minimised_client_gets_reply hidden_client_no_keys client_takes_pasted_picture
       editor_add_edit_delete
       reply_delete_under_lock
       note_saved_on_focus_loss note_saved_on_close note_saved_before_change
       note_load_waits_for_lock note_save_waits_for_lock planted_riched20_not_loaded
       run_directory_outside_cp936 edbtool_init_directory_ending_in_5c shared_table_four_writers
       tick_cost list_fill search_key_to_rows
       search_hotkey_focuses_box search_typing_filters search_enter_pastes_first
       search_esc_twice_gives_front_back search_alt_digit_pastes_row search_hotkey_held_elsewhere
       search_pinyin_initials_typed search_alt_held_after_digit search_ctrl_held_after_enter
       search_pasted_reply_comes_first reply_with_picture_sends_parts reply_missing_picture_stops
       picture_reply_monitor_reads_parts picture_reply_client_stalls_between_parts
       picture_reply_closed_at_first_part picture_reply_closed_at_picture_offer
       picture_reply_copy_at_first_part picture_reply_copy_at_picture_offer
       picture_reply_chat_switched_after_first_part picture_reply_paste_time
       editor_inserts_picture
       note_kept_while_memo_locked note_close_asks_while_unsaved settings_window_applies_at_once
       import_replies_from_system_menu
       two_operators_one_table two_operators_live_note two_operators_merge
       two_operators_history_restore reply_table_away_copy_pastes)

# The main window shows only once its creation handler has finished, so once it is
# visible no start-up message box can still come.
no_message_box_left() {
  local count code=0
  count=$(drv count-dialogs 提示) || code=$?
  expect_eq "message boxes open after start-up (driver exit code $code)" "$count" 0
}

case_main_window_layout() {
  local dir; dir=$(make_rundir layout)
  start_app "$dir"
  drv wait-window Veskaro 90 >/dev/null
  no_message_box_left
  check_window Veskaro
  note_box_on_face_colour
}

# The empty note box shows the 3-D face colour inside its border and scroll bar, no white.
note_box_on_face_colour() {
  local face rect w h x y inside total on_face white
  face=$(drv face-color)
  rect=$(drv screen-rect Veskaro 编辑框1)
  IFS='x+' read -r w h x y <<<"$rect"
  inside="$((w - 32))x$((h - 12))+$((x + 6))+$((y + 6))"
  total=$(((w - 32) * (h - 12)))
  sleep 0.5   # let the box finish painting
  local pixels; pixels=$(xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop "$inside" +repage txt:-)
  on_face=$(grep -ci "#$face" <<<"$pixels" || true)
  white=$(grep -ci "#FFFFFF" <<<"$pixels" || true)
  # A blinking caret may take a few pixels.
  if ((white > 0 || on_face * 100 < total * 98)); then
    echo "note box inside $inside: $on_face of $total pixels face colour #$face, $white white"
    return 1
  fi
}

case_editor_window_layout() {
  local dir; dir=$(make_rundir editor_layout)
  start_app "$dir"
  drv wait-window Veskaro 90 >/dev/null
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
  drv wait-window Veskaro 90 >/dev/null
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
  drv wait-window Veskaro 90 >/dev/null
  no_message_box_left
  expect_running "after the message box"
}

case_note_table_missing() { expect_one_table_missing 用户备注 打开用户备注数据库失败; }

case_reply_table_missing() { expect_one_table_missing 常用回复 打开常用回复数据库失败; }

case_esc_in_note_box_ends_process() {
  local dir; dir=$(make_rundir esc_main)
  start_app "$dir"
  drv wait-window Veskaro 90 >/dev/null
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
  drv wait-window Veskaro 90 >/dev/null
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
  drv wait-window Veskaro 90 >/dev/null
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
  drv wait-window Veskaro 90 >/dev/null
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

# The current Veskaro's main window ("$main", see app_use): its docking and contact state
# into the variables main_state.py names.
read_main() {
  local window controls
  window=$(drv window "$main") || return 1
  controls=$(drv controls "$main") || return 1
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

# Against the inside of the client window's right edge, over the client.
docked_inside() {   # X Y W H: the client window's outer rectangle
  [ "$win_left" = $(($1 + $3 - win_width)) ] && [ "$win_top" = "$2" ] &&
    [ "$win_height" = "$4" ] && list_follows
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

# The note box once the load that a change starts has ended: enabled, with the note
# stored for the shown contact (empty when none is).
note_loaded() {   # NOTE
  [ "$note_text" = "$1" ] && [ "$note_enabled" = true ]
}

start_main() {   # NAME
  start_main_in "$(make_rundir "$1")"
}

start_main_in() {   # DIR: a run directory prepared by the case
  start_app "$1"
  drv wait-window Veskaro 90 >/dev/null
  no_message_box_left
}

# One of several operators: a Veskaro on DIR in SLOT, made the current one, its main
# window recorded by its handle (main) once it shows. Every slot started before has
# recorded its own.
start_main_in_slot() {   # SLOT DIR
  app_use "$1"
  start_app "$2"
  record_main_window
  no_message_box_left
}

# The probe is resolved once, when the main window is created: a client that is to be
# followed starts first, at its start rectangle 100,50 800x600.
start_client_then_main() {   # NAME [DIR]
  client_start "$work/clients/$1"
  start_main_in "${2:-$(make_rundir "$1")}"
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

# The control model's delayed calls on real windows: from the main loop, a message box's
# loop and a dispatch of what is waiting, each once and no sooner than asked; and the
# boxes under real input: a rich edit box's right click by the mouse and the keyboard,
# and a read-only box that takes no typing.
case_layer_check() {
  local code=0
  (cd "$work" && "$wine" "$layer_check_exe") >"$work/layer_check.log" 2>&1 || code=$?
  if [ "$code" != 0 ]; then
    echo "layer_check exited with $code:"
    cat "$work/layer_check.log"
    return 1
  fi
}

case_dock_beside_client() {
  client_start "$work/clients/dock"
  client move 100 50 800 600
  start_main dock
  wait_main "$next_tick_ms" 'docked_beside 100 50 800 600'
  # Docking never moves the list's top: the form's 408, below the search box.
  expect_eq "list top" "$list_top" 408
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

# The work area of the client window's monitor into wx wy ww wh (the caller's locals).
# Read until it makes sense: a work area of no width would move the client off the screen.
read_client_work_area() {
  local area
  for _ in $(seq 10); do
    area=$(drv monitor-work 微信 2>&1) || true
    read -r wx wy ww wh <<<"$area"
    [[ $ww =~ ^[0-9]+$ && $wh =~ ^[0-9]+$ ]] && ((ww > 0 && wh > 0)) && break
    sleep 1
  done
  if ! [[ $ww =~ ^[0-9]+$ && $wh =~ ^[0-9]+$ ]] || ((ww <= 0 || wh <= 0)); then
    echo "the client's work area was not read: $area"
    return 1
  fi
}

# No room beside a client whose right edge lies on the right edge of its monitor's work
# area (pushed to the screen's right edge, or covering the work area as a maximised one):
# Veskaro stands inside that edge, over the client, wholly on the screen. Moved back
# left, the client has Veskaro beside it again.
case_dock_inside_at_screen_edge() {
  start_client_then_main inside
  local wx wy ww wh right rect
  read_client_work_area
  right=$((wx + ww))
  for rect in "$((right - 800)) 50 800 600" "$wx $wy $ww $wh"; do
    client move $rect
    wait_main "$next_tick_ms" "docked_inside $rect"
    if ((win_left < wx || win_left + win_width > right)); then
      echo "off the work area $wx $wy ${ww}x$wh: $main_summary"
      return 1
    fi
  done
  client move 100 50 800 600
  wait_main "$next_tick_ms" 'docked_beside 100 50 800 600'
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
  local dir; dir=$(make_rundir open)
  "$edbtool" add "$dir/用户备注.edb" wxid_bob 鲍勃的便签 >/dev/null
  "$edbtool" add "$dir/用户备注.edb" wxid_alice $'爱丽丝的便签\r\n第二行' >/dev/null
  start_client_then_main open "$dir"
  contact_shown "" "" || { echo "a contact is shown before any conversation is open: $main_summary"; return 1; }
  client open wxid_alice 爱丽丝
  wait_main "$next_tick_ms" $'contact_shown wxid_alice 爱丽丝 && note_loaded "爱丽丝的便签\r\n第二行"'
}

case_id_length_limits() {
  local id20=wxid_0123456789abcde dir
  dir=$(make_rundir id_length)
  # The id read is the key of the note: a note stored under the whole 20-character id
  # shows; none is stored under the empty id.
  "$edbtool" add "$dir/用户备注.edb" "$id20" 甲的便签 >/dev/null
  "$edbtool" add "$dir/用户备注.edb" "${id20}f" 乙的便签 >/dev/null
  start_client_then_main id_length "$dir"
  expect_eq "length of the 20-character id" "${#id20}" 20
  # 20 characters and the end unit fill the 42 bytes read: the id shows whole.
  client open "$id20" 甲
  wait_main "$next_tick_ms" "contact_shown $id20 甲 && note_loaded 甲的便签"
  # 21 characters leave no end in the 42 bytes: the empty id, which differs from the
  # shown one, so the tick shows it and reads the nickname the client holds.
  client open "${id20}f" 乙
  wait_main "$next_tick_ms" 'contact_shown "" 乙 && note_loaded ""'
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
  local dir; dir=$(make_rundir later)
  "$edbtool" add "$dir/用户备注.edb" wxid_bob 鲍勃的便签 >/dev/null
  start_main_in "$dir"
  read_main
  local before=$main_summary
  contact_shown "" "" || { echo "a contact is shown with no client: $main_summary"; return 1; }
  # No client window: the main window stays where its form puts it.
  hold_main "$settle_ms" '[ "$main_summary" = "$before" ]'
  client_start "$work/clients/later"
  client open wxid_bob 鲍勃
  # The window is looked up at every tick, so it is docked to, and its process is
  # resolved then: the open conversation shows with its note.
  wait_main 2500 'docked_beside 100 50 800 600 && contact_shown wxid_bob 鲍勃 && note_loaded 鲍勃的便签'
}

# The client quits and starts again as another process, moved elsewhere: Veskaro empties
# the contact, then docks beside the new window and shows its contact, unrestarted.
case_client_restart_followed() {
  local dir; dir=$(make_rundir restart)
  "$edbtool" add "$dir/用户备注.edb" wxid_bob 鲍勃的便签 >/dev/null
  start_client_then_main restart "$dir"
  client open wxid_alice 爱丽丝
  wait_main "$next_tick_ms" 'contact_shown wxid_alice 爱丽丝'
  local first=$client_pid
  client_quit
  wait_main "$next_tick_ms" 'contact_shown "" "" && docked_to_zeros'
  client_start "$work/clients/restart_again"
  [ "$client_pid" != "$first" ] || { echo "the client did not start as another process"; return 1; }
  client move 140 70 700 500
  client open wxid_bob 鲍勃
  wait_main 3000 'docked_beside 140 70 700 500 && contact_shown wxid_bob 鲍勃 && note_loaded 鲍勃的便签'
}

# The pixels of a control, as the screen shows it, of exactly the colour RRGGBB.
pixels_of() {   # CAPTION CONTROL RRGGBB
  local rect
  rect=$(drv screen-rect "$1" "$2") || return 1
  xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop "$rect" +repage txt:- |
    grep -ci "#$3" || true
}

# A client of another build (its WeChatWin.dll says 3.9.2.23) is docked to but not read:
# no contact, and 标签2 names its version; the right build started after it is followed
# and 标签2 says again which build Veskaro reads.
case_other_version_refused() {
  client_start "$work/clients/other_version" "$other_version_dll"
  start_main other_version
  client open wxid_alice 爱丽丝
  wait_main "$next_tick_ms" '[ "$label2_text" = "不支持的微信版本 3.9.2.23" ] && docked_beside 100 50 800 600'
  hold_main "$settle_ms" 'contact_shown "" "" && [ "$label2_text" = "不支持的微信版本 3.9.2.23" ]'
  # Drawn in red, and no longer in the form's grey.
  wait_until 3000 '(($(pixels_of Veskaro 标签2 FF0000) > 0)) && (($(pixels_of Veskaro 标签2 808080) == 0))' \
    'echo "red $(pixels_of Veskaro 标签2 FF0000), grey $(pixels_of Veskaro 标签2 808080)"'
  client_quit
  client_start "$work/clients/other_version_then_right"
  client open wxid_bob 鲍勃
  wait_main 3000 'contact_shown wxid_bob 鲍勃 && [ "$label2_text" = "适用于微信 2.9.5.41" ]'
  wait_until 3000 '(($(pixels_of Veskaro 标签2 FF0000) == 0)) && (($(pixels_of Veskaro 标签2 808080) > 0))' \
    'echo "red $(pixels_of Veskaro 标签2 FF0000), grey $(pixels_of Veskaro 标签2 808080)"'
}

# ---- replies ---------------------------------------------------------------------------
# Polls shell CODE until it holds; SHOW (shell code) prints the state at a failure.
wait_until() {   # MS CODE [SHOW]
  local deadline=$(($(now_ms) + $1)) started
  for (( ; ; )); do
    started=$(now_ms)
    eval "$2" && return 0
    if ((started > deadline)); then
      echo "not within $1 ms: $2"
      [ -z "${3:-}" ] || eval "$3"
      return 1
    fi
    sleep 0.1
  done
}

# Polls shell CODE until a poll begins MS after the first; CODE must hold at each.
hold_until() {   # MS CODE [SHOW]
  local deadline=$(($(now_ms) + $1)) started
  for (( ; ; )); do
    started=$(now_ms)
    if ! eval "$2"; then
      echo "no longer true within $1 ms: $2"
      [ -z "${3:-}" ] || eval "$3"
      return 1
    fi
    ((started < deadline)) || return 0
    sleep 0.1
  done
}

# The reply list's rows, one JSON line each: [序号, item value, 分类, 正文].
rows() {
  drv rows "$main" 超级列表框1 | python3 -c '
import json, sys
for r in map(json.loads, sys.stdin):
    print(json.dumps([r["cells"][0], r["value"], r["cells"][1], r["cells"][2]], ensure_ascii=False))'
}

# The rows as wanted, from arguments of four: 序号 VALUE 分类 正文.
rows_of() {
  python3 -c '
import json, sys
a = sys.argv[1:]
for i in range(0, len(a), 4):
    print(json.dumps([a[i], int(a[i + 1]), a[i + 2], a[i + 3]], ensure_ascii=False))' "$@"
}

wait_rows() {   # MS 序号 VALUE 分类 正文 ...
  local ms=$1 want
  shift
  want=$(rows_of "$@")
  wait_until "$ms" '[ "$(rows)" = "$want" ]' 'echo "  rows:"; rows | sed "s/^/    /"; echo "  wanted:"; echo "$want" | sed "s/^/    /"'
}

# A field of the demo client's state line, as JSON.
client_field() {   # NAME
  client_state | python3 -c 'import json, sys; print(json.dumps(json.loads(sys.stdin.read())[sys.argv[1]], ensure_ascii=False))' "$1"
}

# The current client's main window by its handle, which the driver takes for a caption.
client_window() { client_field window | tr -d '"'; }

json_of() { python3 -c 'import json, sys; print(json.dumps(sys.argv[1], ensure_ascii=False))' "$1"; }

# The table's records as JSON lines of their values, deleted ones left out.
table_values() {   # FILE
  "$edbtool" dump "$1" | python3 -c '
import json, sys
for r in map(json.loads, sys.stdin):
    if not r["deleted"]:
        print(json.dumps(r["values"], ensure_ascii=False))'
}

greeting=$'您好，欢迎光临！\r\n请问有什么可以帮您？'

case_replies_listed() {
  local dir table; dir=$(make_rundir replies_listed)
  table=$dir/常用回复.edb
  # Numbers with gaps, repeated, and stored as fractions: the item value is truncated.
  "$edbtool" add "$table" 5 问候 "$greeting" >/dev/null
  "$edbtool" add "$table" 3.9 售后 "退换货请联系客服 (7 days)" >/dev/null
  "$edbtool" add "$table" -3.9 问候 再见 >/dev/null
  "$edbtool" add "$table" 5 "" 无分类 >/dev/null
  start_main_in "$dir"
  wait_rows 1500 1 5 问候 "$greeting" 2 3 售后 "退换货请联系客服 (7 days)" 3 -3 问候 再见 4 5 "" 无分类
  # The list is a snapshot: a reply added meanwhile shows only after 刷新.
  "$edbtool" add "$table" 6 新的 新加的回复 >/dev/null
  local before; before=$(rows)
  hold_until 1000 '[ "$(rows)" = "$before" ]' 'echo "  rows:"; rows | sed "s/^/    /"'
  drv click Veskaro 按钮1
  wait_rows 1500 1 5 问候 "$greeting" 2 3 售后 "退换货请联系客服 (7 days)" 3 -3 问候 再见 4 5 "" 无分类 \
    5 6 新的 新加的回复
}

case_category_filter() {
  local dir table; dir=$(make_rundir category_filter)
  table=$dir/常用回复.edb
  # Categories compare as whole texts: 售后 after 售后服务, and A,B after A and B, are offered.
  local rec
  for rec in "1 售后服务 保修一年" "2 问候 您好" "3 售后 七天退换" "4 问候 再见" "5 A 甲" "6 B 乙" "7 A,B 甲乙"; do
    # shellcheck disable=SC2086
    "$edbtool" add "$table" $rec >/dev/null
  done
  start_main_in "$dir"
  wait_rows 1500 1 1 售后服务 保修一年 2 2 问候 您好 3 3 售后 七天退换 4 4 问候 再见 5 5 A 甲 6 6 B 乙 7 7 A,B 甲乙
  expect_eq "entries when dropped" "$(drv combo-drop Veskaro 组合框1)" '["","售后服务","问候","售后","A","B","A,B"]'
  drv combo-pick Veskaro 组合框1 2
  wait_rows 1500 1 2 问候 您好 2 4 问候 再见
  expect_eq "combo box text after the pick" "$(drv text Veskaro 组合框1)" '"问候"'
  # Exactly the category: 售后 keeps 售后 and not 售后服务, A keeps A and not A,B.
  drv combo-drop Veskaro 组合框1 >/dev/null
  drv combo-pick Veskaro 组合框1 3
  wait_rows 1500 1 3 售后 七天退换
  drv combo-drop Veskaro 组合框1 >/dev/null
  drv combo-pick Veskaro 组合框1 4
  wait_rows 1500 1 5 A 甲
  # The leading empty entry shows every reply again.
  drv combo-drop Veskaro 组合框1 >/dev/null
  drv combo-pick Veskaro 组合框1 0
  wait_rows 1500 1 1 售后服务 保修一年 2 2 问候 您好 3 3 售后 七天退换 4 4 问候 再见 5 5 A 甲 6 6 B 乙 7 7 A,B 甲乙
}

# Arrow keys in the open list move the edit field through the entries and refill
# nothing; Enter picks the entry moved to and refills then, with what the table holds
# by then. In the closed box an arrow key moves the edit field and refills nothing.
case_category_arrow_keys() {
  local dir table; dir=$(make_rundir category_arrows)
  table=$dir/常用回复.edb
  local rec
  for rec in "1 售后 七天退换" "2 问候 您好" "3 售后 保修一年" "4 问候 再见"; do
    # shellcheck disable=SC2086
    "$edbtool" add "$table" $rec >/dev/null
  done
  start_main_in "$dir"
  wait_rows 1500 1 1 售后 七天退换 2 2 问候 您好 3 3 售后 保修一年 4 4 问候 再见
  local all; all=$(rows)
  expect_eq "entries when dropped" "$(drv combo-drop Veskaro 组合框1)" '["","售后","问候"]'
  drv key Veskaro 组合框1 Down
  drv key Veskaro 组合框1 Down
  wait_text Veskaro 组合框1 10 '"售后"'
  drv key Veskaro 组合框1 Down
  wait_text Veskaro 组合框1 10 '"问候"'
  hold_until 1000 '[ "$(rows)" = "$all" ]' 'echo "  rows:"; rows | sed "s/^/    /"'
  # Rows the list can show only if it is refilled after this.
  "$edbtool" add "$table" 5 问候 晚安 >/dev/null
  drv key Veskaro 组合框1 Enter
  wait_rows 1500 1 2 问候 您好 2 4 问候 再见 3 5 问候 晚安
  expect_eq "combo box text after Enter" "$(drv text Veskaro 组合框1)" '"问候"'
  local picked; picked=$(rows)
  drv key Veskaro 组合框1 Up
  wait_text Veskaro 组合框1 10 '"售后"'
  hold_until 1000 '[ "$(rows)" = "$picked" ]' 'echo "  rows:"; rows | sed "s/^/    /"'
}

# A client and the main window beside it, with replies in the table.
start_with_replies() {   # NAME
  local dir; dir=$(make_rundir "$1")
  "$edbtool" add "$dir/常用回复.edb" 1 问候 "$greeting" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 2 售后 "退换货请联系客服" >/dev/null
  start_client_then_main "$1" "$dir"
  client open wxid_alice 爱丽丝
  wait_rows 1500 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服
}

# What an operator copied before a paste: text beyond the BMP and a picture. Prints the
# clipboard's dump.
copy_operators_clipboard() {
  drv clipboard-set "早先复制的 😀 text"
  local dump; dump=$(drv clipboard-dump)
  grep -q '"format":13,.*"text":"早先复制的 😀 text"' <<<"$dump" ||
    { echo "the clipboard does not hold the text set:"; echo "$dump"; return 1; }
  grep -q '"format":8,' <<<"$dump" || { echo "the clipboard holds no DIB:"; echo "$dump"; return 1; }
  echo "$dump"
}

# The operator's clipboard comes back whole once the pastes have landed (within MS,
# 1500 by default).
wait_clipboard_back() {   # DUMP [MS]
  local want=$1
  wait_until "${2:-1500}" '[ "$(drv clipboard-dump)" = "$want" ]' \
    'echo "  clipboard now:"; drv clipboard-dump | sed "s/^/    /"; echo "  before:"; echo "$want" | sed "s/^/    /"'
}

case_click_pastes_body() {
  start_with_replies click_pastes
  local before; before=$(copy_operators_clipboard)
  drv click-row Veskaro 超级列表框1 0
  local want; want=$(json_of "$greeting")
  wait_until 2000 '[ "$(client_field input)" = "$want" ]' 'echo "  client input: $(client_field input)"'
  expect_eq "sent by a left click" "$(client_field sent)" '[]'
  wait_clipboard_back "$before"
}

# A reply that greets by name: the paste holds the open contact's nickname, the table
# and the list keep the token.
case_nickname_token_pasted() {
  local dir; dir=$(make_rundir nickname_token)
  "$edbtool" add "$dir/常用回复.edb" 1 问候 "{昵称}您好" >/dev/null
  start_client_then_main nickname_token "$dir"
  client open wxid_wangfang 王芳
  wait_rows 1500 1 1 问候 "{昵称}您好"
  wait_main "$next_tick_ms" 'contact_shown wxid_wangfang 王芳'
  drv click-row Veskaro 超级列表框1 0
  local want; want=$(json_of "王芳您好")
  wait_until 2000 '[ "$(client_field input)" = "$want" ]' 'echo "  client input: $(client_field input)"'
  "$edbtool" dump "$dir/常用回复.edb" | grep -q '"{昵称}您好"' ||
    { echo "the table no longer holds the token:"; "$edbtool" dump "$dir/常用回复.edb"; return 1; }
}

# Two rows clicked 30 ms apart, the second click landing during the first paste's waits:
# the first reply, then the second, each once.
case_quick_clicks_paste_each_once() {
  start_with_replies quick_clicks
  local before; before=$(copy_operators_clipboard)
  drv click-rows Veskaro 超级列表框1 30 0 1
  local want; want=$(json_of "${greeting}退换货请联系客服")
  # Each paste waits for the client to answer after its keys: on a loaded machine the
  # second can land seconds later.
  wait_until 10000 '[ "$(client_field input)" = "$want" ]' \
    'echo "  client: $(client_state); paste status: $(paste_status)"'
  hold_until 1000 '[ "$(client_field input)" = "$want" ]' 'echo "  client input: $(client_field input)"'
  expect_eq "sent by left clicks" "$(client_field sent)" '[]'
  wait_clipboard_back "$before"
}

# 发送 pastes the body, presses Enter in the client (which moves it to its sent log) and
# gives the keyboard focus back to the list.
case_send_item_sends() {
  start_with_replies send_item
  drv click-row Veskaro 超级列表框1 1 right
  drv menu-choose 0
  wait_until 2000 '[ "$(client_field sent)" = "[\"退换货请联系客服\"]" ]' 'echo "  client: $(client_state)"'
  expect_eq "client input after the send" "$(client_field input)" '""'
  wait_until 1500 '[ "$(drv focus Veskaro)" = 超级列表框1 ]' 'echo "  focus: $(drv focus Veskaro)"'
}

# The client's window thread does nothing for a second from when a sender next brings
# it to the front, so the Ctrl+V (and Enter) sent after that wait in its queue. Not
# "busy" sent before the click: under Wine, bringing a window whose thread is busy to
# the front can wait for that thread, and the keys then come once it is idle again.
client_busy_when_active() { client busy-when-active 1000; }

expect_busy_once() {
  expect_eq "busy times the client went through" "$(client_field busy)" 1
}

# Waits until the client's input box holds something (a busy client answers only once
# its busy time is over), then checks it is WANT, a JSON string.
expect_client_input() {   # WANT
  wait_until 4000 '[ "$(client_field input)" != "\"\"" ]' 'echo "  client: $(client_state)"'
  expect_eq "client input" "$(client_field input)" "$1"
}

# The list's selected rows, by index, comma-separated.
selected_rows() {
  drv rows "$main" 超级列表框1 | python3 -c '
import json, sys
print(",".join(str(r["row"]) for r in map(json.loads, sys.stdin) if r["selected"]))'
}

# Pastes row ROW the way HOW says: click (a left click on it), send (its menu's 发送), or
# from the search box, where Down selects the first row and then each next one: enter
# (Enter pastes the selected row) or ctrl-enter (Ctrl+Enter pastes and sends it).
paste_row() {   # click|send|enter|ctrl-enter ROW
  local row=$2
  case $1 in
    click) drv click-row Veskaro 超级列表框1 "$row" ;;
    send)
      drv click-row Veskaro 超级列表框1 "$row" right
      drv menu-choose 0 ;;
    enter|ctrl-enter)
      [ -z "$(selected_rows)" ] || { echo "a row is selected before the keys: $(selected_rows)"; return 1; }
      drv type Veskaro 搜索框 ""   # Veskaro in front, the box focused
      for _ in $(seq 0 "$row"); do drv press Down; done
      wait_until 3000 '[ "$(selected_rows)" = "$row" ]' 'echo "  selected rows: $(selected_rows)"'
      if [ "$1" = enter ]; then drv press Enter; else drv press Ctrl+Enter; fi ;;
    *) echo "paste_row: no way to paste called $1"; return 1 ;;
  esac
}

# A reply pasted into a client that is busy for a second when the paste comes: Ctrl+V
# (and 发送's Enter) wait in its queue, and the clipboard it reads once it gets to them
# must still offer the reply; the operator's clipboard comes back afterwards.
paste_into_busy_client() {   # NAME ROW click|send|enter|ctrl-enter
  start_with_replies "$1"
  local before; before=$(copy_operators_clipboard)
  client_busy_when_active
  paste_row "$3" "$2"
  busy_clipboard_before=$before
}

busy_client_pastes_reply() {   # NAME click|enter
  paste_into_busy_client "$1" 0 "$2"
  expect_client_input "$(json_of "$greeting")"
  expect_eq "sent by a paste without 发送" "$(client_field sent)" '[]'
  expect_busy_once
  wait_clipboard_back "$busy_clipboard_before"
}

case_busy_client_click_pastes_reply() { busy_client_pastes_reply busy_click click; }

case_busy_client_enter_pastes_reply() { busy_client_pastes_reply busy_enter enter; }

case_busy_client_send_sends_reply() {
  paste_into_busy_client busy_send 1 send
  wait_until 4000 '[ "$(client_field sent)" != "[]" ]' 'echo "  client: $(client_state)"'
  expect_eq "client's sent log" "$(client_field sent)" '["退换货请联系客服"]'
  expect_eq "client input after the send" "$(client_field input)" '""'
  expect_busy_once
  wait_clipboard_back "$busy_clipboard_before"
}

# A clipboard monitor (tests/e2e/clip_monitor) that reads every format on every change,
# at once or DELAY_MS after it, logging each read to $work/clip_monitor/log, until
# stop_clip_monitor.
start_clip_monitor() {   # [DELAY_MS]
  local dir=$work/clip_monitor delay=()
  [ -z "${1:-}" ] || delay=(--delay "$1")
  rm -rf "$dir"; mkdir -p "$dir"
  (exec "$wine" "$clip_monitor_exe" "${delay[@]}" "$dir/log" "$dir/stop") >"$dir/out" 2>"$dir/err" &
  monitor_pid=$!
  echo "$monitor_pid" >>"$work/pids"
  wait_until 10000 'grep -q listening "$dir/out"' 'cat "$dir/err"'
}

stop_clip_monitor() {
  touch "$work/clip_monitor/stop"
  wait_until 5000 '! kill -0 "$monitor_pid" 2>/dev/null' 'echo "  the clipboard monitor did not stop"'
  wait "$monitor_pid" 2>/dev/null || true
}

# How many of the monitor's reads got TEXT as the clipboard's Unicode text.
monitor_reads_of() {   # TEXT
  python3 - "$work/clip_monitor/log" "$1" <<'PY'
import json, sys
path, want = sys.argv[1], sys.argv[2]
print(sum(1 for line in open(path, encoding="utf-8") if line.strip()
          for f in json.loads(line).get("formats", [])
          if f["format"] == 13 and f.get("text") == want))
PY
}

# What the monitor and the paste cases rely on: nothing on the rig's desktop (Wine's own
# clipboard manager among it) reads the clipboard by itself, and the monitor's read is a
# read that makes the owner render a text offered without data.
case_rig_clipboard_read_only_by_monitor() {
  local answer
  answer=$(drv clipboard-offer-delayed "无人读取" 1.5)
  expect_eq "render requests with no monitor" "$answer" "requests 0"
  start_clip_monitor
  answer=$(drv clipboard-offer-delayed "监视器读取" 1.5)
  stop_clip_monitor
  expect_eq "requests of the Unicode text with the monitor" "$(grep -c '^render [0-9.]* 13$' <<<"$answer")" 1
  expect_eq "render requests with the monitor" "$(tail -n 1 <<<"$answer")" "requests 1"
  expect_eq "monitor reads of the offered text" "$(monitor_reads_of 监视器读取)" 1
}

# With a monitor reading every clipboard change, a click still pastes the reply and the
# operator's clipboard comes back; the monitor did read the reply.
case_clipboard_monitor_paste_lands() {
  start_with_replies monitor_paste
  start_clip_monitor
  local before; before=$(copy_operators_clipboard)
  drv click-row Veskaro 超级列表框1 0
  expect_client_input "$(json_of "$greeting")"
  wait_clipboard_back "$before"
  stop_clip_monitor
  local reads; reads=$(monitor_reads_of "$greeting")
  ((reads >= 1)) || { echo "the monitor never read the reply; its log:"; cat "$work/clip_monitor/log"; return 1; }
}

# Figures: for each way the client meets a paste, how long after a click the reply is on
# the clipboard, in the client's input box and the operator's clipboard back, and what
# the input box ended with. With VESKARO_EARLIER_APP naming another Veskaro.exe
# (bench/paste-figures.sh builds one), the same for that program in the same run. The
# case checks only that the idle paste landed: the other cases check the rest.
case_paste_restore_time() {
  time_pastes this_build
  if [ -n "${VESKARO_EARLIER_APP:-}" ]; then
    client_quit
    stop_app
    app_exe=$VESKARO_EARLIER_APP
    time_pastes earlier_build
  fi
}

time_pastes() {   # LABEL
  start_with_replies "restore_time_$1"
  local how timing landed
  for how in idle busy_1000 busy_3000 monitor_busy_1000; do
    client clear
    copy_operators_clipboard >/dev/null
    case $how in
      busy_*) client busy-when-active "${how#busy_}" ;;
      monitor_busy_*) start_clip_monitor 100; client busy-when-active "${how#monitor_busy_}" ;;
    esac
    timing=$(drv click-and-time-restore Veskaro 超级列表框1 0 12 | tr -d '\r')
    # What the box ends with once the client's busy time is over.
    wait_until 8000 '[ "$(client_field input)" != "\"\"" ]' true || true
    [ "$how" = idle ] || sleep 1
    case $how in monitor_*) stop_clip_monitor ;; esac
    landed=$(client_field input)
    if [ "$landed" = "$(json_of "$greeting")" ]; then landed="the reply"
    elif [ "$landed" = '""' ]; then landed="nothing"
    elif [ "$landed" = "$(json_of "早先复制的 😀 text")" ]; then landed="THE OPERATOR'S CLIPBOARD"
    else landed="other: $landed"; fi
    [ "$how" != idle ] || expect_eq "idle paste" "$landed" "the reply"
    report_restore "$1, $how" "$timing" " — the input box got $landed"
  done
}

# The driver's timing line as one report line.
report_restore() {   # WHAT JSON TAIL
  report "$(python3 -c '
import json, sys
what, f, tail = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3]
print("paste figures, %s: reply on the clipboard %s ms after the click, in the input box %s ms, earlier clipboard back %s ms%s"
      % (what, f["reply_ms"], f["input_ms"], f["restored_ms"], tail))' "$1" "$2" "$3")"
}

# ---- pastes that wait for the client --------------------------------------------------
# The label under the note box that says why a reply did not reach the client.
paste_status() { drv text "$main" 粘贴状态; }

# Waits up to MS for the client's input box to hold something, then checks it is WANT (a
# JSON string) and stays so for a moment: the reply, once, and nothing after it. SHOW
# (shell code) adds to what a failed wait prints.
expect_client_input_within() {   # MS WANT [SHOW]
  local want=$2
  wait_until "$1" '[ "$(client_field input)" != "\"\"" ]' 'echo "  client: $(client_state)"; '"${3:-}"
  expect_eq "client input" "$(client_field input)" "$want"
  hold_until 1500 '[ "$(client_field input)" = "$want" ]' 'echo "  client input: $(client_field input)"'
}

# The monitor's delay: it reads a change DELAY_MS after it, and that read is what makes
# the owner render a text offered without data.
case_rig_monitor_reads_after_delay() {
  start_clip_monitor 100
  local answer render_ms
  answer=$(drv clipboard-offer-delayed "稍后读取" 1.5 | tr -d '\r')
  stop_clip_monitor
  expect_eq "render requests with the delayed monitor" "$(tail -n 1 <<<"$answer")" "requests 1"
  render_ms=$(sed -n 's/^render \([0-9.]*\) 13$/\1/p' <<<"$answer")
  python3 -c 'import sys; ms = float(sys.argv[1]); sys.exit(0 if 90 <= ms < 1000 else 1)' "$render_ms" ||
    { echo "the delayed monitor read the offer after $render_ms ms, expected 100 ms or a little more"; return 1; }
  expect_eq "monitor reads of the offered text" "$(monitor_reads_of 稍后读取)" 1
}

# A clipboard manager reads the reply 100 ms after it is offered, before the client, busy
# from its activation, gets to its Ctrl+V: that read is not the client's, so the offer
# stays until the client has handled the keys. The client gets the reply and nothing
# else, and the operator's clipboard comes back.
# A paste pastes the first row (the greeting), a send the second.
start_monitor_busy_paste() {   # NAME BUSY_MS click|send|enter|ctrl-enter
  start_with_replies "$1"
  start_clip_monitor 100
  monitor_busy_before=$(copy_operators_clipboard)
  client busy-when-active "$2"
  case $3 in
    send|ctrl-enter) paste_row "$3" 1 ;;
    *) paste_row "$3" 0 ;;
  esac
}

# The monitor did read the reply, so the paste could not tell the client's read by it.
expect_monitor_read() {   # TEXT
  stop_clip_monitor
  local reads; reads=$(monitor_reads_of "$1")
  ((reads >= 1)) || { echo "the monitor never read the reply; its log:"; cat "$work/clip_monitor/log"; return 1; }
}

monitor_busy_paste() {   # NAME BUSY_MS click|enter
  start_monitor_busy_paste "$1" "$2" "$3"
  expect_client_input_within $(($2 + 6000)) "$(json_of "$greeting")"
  expect_eq "sent by a paste without 发送" "$(client_field sent)" '[]'
  expect_busy_once
  wait_clipboard_back "$monitor_busy_before" 4000
  expect_eq "paste status after the paste landed" "$(paste_status)" '""'
  expect_monitor_read "$greeting"
}

case_monitor_busy_1s_click() { monitor_busy_paste monitor_busy_1s_click 1000 click; }

case_monitor_busy_3s_click() { monitor_busy_paste monitor_busy_3s_click 3000 click; }

# Enter in the search box pastes as a click does.
case_monitor_busy_1s_enter() { monitor_busy_paste monitor_busy_1s_enter 1000 enter; }

case_monitor_busy_3s_enter() { monitor_busy_paste monitor_busy_3s_enter 3000 enter; }

case_monitor_busy_1s_send() { monitor_busy_send monitor_busy_1s_send send; }

# Ctrl+Enter in the search box sends as 发送 does: the reply once in the sent log.
case_monitor_busy_1s_ctrl_enter() { monitor_busy_send monitor_busy_1s_ctrl_enter ctrl-enter; }

monitor_busy_send() {   # NAME send|ctrl-enter
  start_monitor_busy_paste "$1" 1000 "$2"
  wait_until 7000 '[ "$(client_field sent)" != "[]" ]' 'echo "  client: $(client_state)"'
  expect_eq "client's sent log" "$(client_field sent)" '["退换货请联系客服"]'
  expect_eq "client input after the send" "$(client_field input)" '""'
  hold_until 1500 '[ "$(client_field sent)" = "[\"退换货请联系客服\"]" ] && [ "$(client_field input)" = "\"\"" ]' \
    'echo "  client: $(client_state)"'
  expect_busy_once
  wait_clipboard_back "$monitor_busy_before" 4000
  expect_monitor_read 退换货请联系客服
}

# The client does nothing for BUSY_MS from when the paste brings it to the front. Veskaro
# keeps answering meanwhile (a probe times its window every 50 ms), the client's input
# box ends with the reply or stays empty, never with the operator's clipboard, and the
# operator's clipboard comes back; the paste status says which.
busy_from_activation() {   # NAME BUSY_MS
  start_with_replies "$1"
  local before; before=$(copy_operators_clipboard)
  client busy-when-active "$2"
  local probe_seconds=$(($2 / 1000 + 6))
  drv probe-answers Veskaro "$probe_seconds" >"$work/probe.json" &
  local probe=$!
  echo "$probe" >>"$work/pids"
  sleep 1   # the probe runs before the click
  drv click-row Veskaro 超级列表框1 0
  wait "$probe" || { echo "the probe of Veskaro's window failed"; return 1; }
  grep -q '"gone":false' "$work/probe.json" || { echo "Veskaro's window went away: $(cat "$work/probe.json")"; return 1; }
  local max; max=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["max_ms"])' "$work/probe.json")
  report "Veskaro's longest answer while the client was busy ${2} ms: $max ms"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) <= 250 else 1)' "$max" ||
    { echo "Veskaro's window kept a message waiting $max ms (at most 250): $(cat "$work/probe.json")"; return 1; }
  expect_busy_once
  local reply input; reply=$(json_of "$greeting")
  wait_clipboard_back "$before" 4000
  input=$(client_field input)
  case "$input" in
    "$reply") expect_eq "paste status after the paste landed" "$(paste_status)" '""' ;;
    '""') expect_eq "paste status when the reply did not land" "$(paste_status)" '"回复未粘贴"' ;;
    *) echo "client input $input: neither the reply nor empty"; return 1 ;;
  esac
  hold_until 1500 '[ "$(client_field input)" = "$input" ]' 'echo "  client input: $(client_field input)"'
  report "client busy ${2} ms from its activation: input $([ "$input" = '""' ] && echo empty || echo 'the reply')"
}

case_busy_3s_from_activation() { busy_from_activation busy_3s_from_activation 3000; }

case_busy_6s_from_activation() { busy_from_activation busy_6s_from_activation 6000; }

# {昵称} is the nickname the client holds when the reply is pasted: the conversation changes
# 100 ms before the click, sooner than Veskaro's tick shows it, to a contact whose nickname
# holds a character beyond the BMP, which pastes whole.
case_nickname_after_quick_change() {
  local dir; dir=$(make_rundir nickname_quick)
  "$edbtool" add "$dir/常用回复.edb" 1 问候 "{昵称}您好" >/dev/null
  start_client_then_main nickname_quick "$dir"
  client open wxid_xiaoyu 小雨😀
  client open wxid_wangfang 王芳
  wait_rows 1500 1 1 问候 "{昵称}您好"
  wait_main "$next_tick_ms" 'contact_shown wxid_wangfang 王芳'
  drv select-then-click-row 微信 小雨😀 100 Veskaro 超级列表框1 0
  expect_client_input_within 4000 "$(json_of "小雨😀您好")"
  expect_eq "client's open conversation" "$(client_field nickname)" '"小雨😀"'
}

# WM_CLOSE 50 ms after a click, while the paste runs and a second click waits behind it:
# the process ends with the clipboard holding the operator's clipboard again; the client
# got the first reply or nothing, never the queued one nor the operator's clipboard.
case_close_during_paste() {
  start_with_replies close_during_paste
  local before; before=$(copy_operators_clipboard)
  drv click-rows-then-close Veskaro 超级列表框1 30 50 0 1
  expect_exit 30 0
  local after; after=$(drv clipboard-dump)
  [ "$after" = "$before" ] || { echo "clipboard after the end:"; echo "$after"; echo "before:"; echo "$before"; return 1; }
  local input; input=$(client_field input)
  [ "$input" = '""' ] || [ "$input" = "$(json_of "$greeting")" ] ||
    { echo "client input after the close: $input, expected the first reply or nothing"; return 1; }
  hold_until 1000 '[ "$(client_field input)" = "$input" ]' 'echo "  client input: $(client_field input)"'
  report "closed 50 ms after a click: client input $([ "$input" = '""' ] && echo empty || echo 'the first reply')"
}

# The client's process is killed (a crash, the task manager) while a paste waits for its
# window, which has not answered for a while: the paste ends at its next step, long
# before the client would have answered, with the operator's clipboard back and 粘贴状态
# saying why; Veskaro goes on answering. The client started again gets nothing of that
# paste, and the next click pastes into it.
case_client_killed_during_paste() {
  start_with_replies client_killed
  local before; before=$(copy_operators_clipboard)
  # Written straight to the client: "client" would wait out the busy time for its answer.
  echo "busy 20000" >&"$client_fd"
  drv click-row Veskaro 超级列表框1 0
  local waiting='"等待微信响应…"' gone='"微信窗口已关闭，回复未粘贴"'
  wait_until 5000 '[ "$(paste_status)" = "$waiting" ]' 'echo "  paste status: $(paste_status)"'
  # Veskaro's window is timed from the wait through the kill to the paste's end.
  drv probe-answers Veskaro 4 >"$work/probe.json" &
  local probe=$!
  echo "$probe" >>"$work/pids"
  hold_until 1000 '[ "$(paste_status)" = "$waiting" ]' 'echo "  paste status: $(paste_status)"'
  local killed_at; killed_at=$(now_ms)
  client_kill
  expect_eq "client windows after the kill" "$(drv count 微信)" 0
  wait_until 4000 '[ "$(paste_status)" = "$gone" ]' 'echo "  paste status: $(paste_status)"'
  local status_ms=$(($(now_ms) - killed_at))
  wait_clipboard_back "$before" 3000
  local back_ms=$(($(now_ms) - killed_at))
  wait "$probe" || { echo "the probe of Veskaro's window failed"; return 1; }
  grep -q '"gone":false' "$work/probe.json" || { echo "Veskaro's window went away: $(cat "$work/probe.json")"; return 1; }
  local max; max=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["max_ms"])' "$work/probe.json")
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) <= 1000 else 1)' "$max" ||
    { echo "Veskaro's window kept a message waiting $max ms around the kill: $(cat "$work/probe.json")"; return 1; }
  expect_running "after the client was killed"
  report "client killed during a paste: 粘贴状态 said so within $status_ms ms, the clipboard back within $back_ms ms; Veskaro's longest answer $max ms"
  client_start "$work/clients/client_killed_again"
  client open wxid_bob 鲍勃
  wait_main 3000 'contact_shown wxid_bob 鲍勃'
  hold_until 1500 '[ "$(client_field input)" = "\"\"" ] && [ "$(client_field sent)" = "[]" ]' 'echo "  client: $(client_state)"'
  drv click-row Veskaro 超级列表框1 1
  expect_client_input_within 4000 "$(json_of 退换货请联系客服)" 'echo "  paste status: $(paste_status)"'
  expect_eq "sent by a left click" "$(client_field sent)" '[]'
  wait_clipboard_back "$before"
  expect_eq "paste status after the paste landed" "$(paste_status)" '""'
}

# A minimised client is restored, then gets the keys.
case_minimised_client_gets_reply() {
  start_with_replies minimised_client
  local before; before=$(copy_operators_clipboard)
  drv minimize-then-click-row 微信 Veskaro 超级列表框1 0
  expect_client_input_within 6000 "$(json_of "$greeting")"
  drv window 微信 | grep -q '"iconic":false' || { echo "the client is still minimised"; return 1; }
  wait_clipboard_back "$before" 4000
  expect_eq "paste status after the paste landed" "$(paste_status)" '""'
}

# A client closed to the tray gets no keys: nothing is pasted, the status says why in red
# and the operator's clipboard comes back. Shown again, the next paste lands and clears
# the status.
case_hidden_client_no_keys() {
  start_with_replies hidden_client
  local before; before=$(copy_operators_clipboard)
  client hide
  drv click-row Veskaro 超级列表框1 0
  wait_until 3000 '[ "$(paste_status)" = "\"微信窗口未显示\"" ]' 'echo "  paste status: $(paste_status)"'
  wait_clipboard_back "$before" 3000
  hold_until 1500 '[ "$(client_field input)" = "\"\"" ]' 'echo "  client input: $(client_field input)"'
  expect_eq "client window visible" "$(drv visible 微信)" no
  wait_until 3000 '(($(pixels_of Veskaro 粘贴状态 FF0000) > 0))' 'echo "red $(pixels_of Veskaro 粘贴状态 FF0000)"'
  client show
  drv click-row Veskaro 超级列表框1 0
  expect_client_input_within 4000 "$(json_of "$greeting")"
  wait_until 1500 '[ "$(paste_status)" = "\"\"" ]' 'echo "  paste status: $(paste_status)"'
  wait_clipboard_back "$before"
}

# The demo client takes a pasted picture as the real client does, shown in its input box
# as [图片 W×H] at the caret and sent as that; where the clipboard holds text as well as
# a picture, the text is pasted as before.
case_client_takes_pasted_picture() {
  client_start "$work/clients/picture"
  drv activate 微信
  drv wait-foreground 微信 30
  drv clipboard-set "图前 😀"
  drv press Ctrl+V
  wait_until 4000 '[ "$(client_field input)" = "\"图前 😀\"" ]' 'echo "  client: $(client_state)"'
  drv copy-picture 31 17
  drv press Ctrl+V
  local want; want=$(json_of "图前 😀[图片 31×17]")
  wait_until 4000 '[ "$(client_field input)" = "$want" ]' 'echo "  client: $(client_state)"'
  drv press Enter
  wait_until 4000 '[ "$(client_field sent)" = "[$want]" ]' 'echo "  client: $(client_state)"'
  expect_eq "client input after the send" "$(client_field input)" '""'
}

# A small PNG of W×H grey pixels at PATH.
make_png() {   # PATH W H
  python3 - "$@" <<'PY'
import struct, sys, zlib
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + b"\x80\x80\x80" * w for _ in range(h))
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PY
}

# The reply the picture cases paste, and what the client holds once all of it landed:
# its text, the picture (the demo client shows it as its size) and its text, with
# 爱丽丝's conversation open.
picture_body='请扫码付款{图片:收款码.png}谢谢{昵称|亲}'
picture_parts_whole='请扫码付款[图片 31×17]谢谢爱丽丝'

# A run directory whose one reply is BODY, with each PICTURE named made in 图片 beside
# the table (31×17 grey pixels); the client, then Veskaro beside it, 爱丽丝's
# conversation open and the reply listed.
start_with_picture_reply() {   # NAME BODY [PICTURE...]
  local name=$1 body=$2 dir picture; shift 2
  dir=$(make_rundir "$name")
  mkdir -p "$dir/图片"
  for picture in "$@"; do make_png "$dir/图片/$picture" 31 17; done
  "$edbtool" add "$dir/常用回复.edb" 1 付款 "$body" >/dev/null
  start_client_then_main "$name" "$dir"
  client open wxid_alice 爱丽丝
  wait_rows 1500 1 1 付款 "$body"
}

# The reply 发送 sent whole, once: the client's sent log holds it alone and keeps it so,
# its input box empty.
expect_picture_reply_sent() {
  local want; want="[$(json_of "$picture_parts_whole")]"
  wait_until 20000 '[ "$(client_field sent)" = "$want" ]' \
    'echo "  client: $(client_state)"; echo "  paste status: $(paste_status)"'
  hold_until 1500 '[ "$(client_field sent)" = "$want" ] && [ "$(client_field input)" = "\"\"" ]' \
    'echo "  client: $(client_state)"'
}

# A reply with a picture: its text, the picture and its text go into the client in turn,
# 发送 sends the whole once, and the operator's clipboard comes back whole.
case_reply_with_picture_sends_parts() {
  start_with_picture_reply reply_picture "$picture_body" 收款码.png
  local before; before=$(copy_operators_clipboard)
  paste_row send 0
  expect_picture_reply_sent
  wait_clipboard_back "$before" 5000
}

# A picture that is not there stops the paste before it: the text before it is in the
# client, nothing after it, nothing sent, and the status line names the file.
case_reply_missing_picture_stops() {
  start_with_picture_reply reply_missing_picture '前面的话{图片:丢了.png}后面的话'
  local before; before=$(copy_operators_clipboard)
  paste_row send 0
  wait_until 10000 '[ "$(paste_status)" = "$(json_of "图片无法读取：丢了.png")" ]' \
    'echo "  paste status: $(paste_status)"; echo "  client: $(client_state)"'
  expect_eq "client input" "$(client_field input)" "$(json_of 前面的话)"
  expect_eq "sent" "$(client_field sent)" '[]'
  wait_clipboard_back "$before" 5000
}

# The path Wine's programs see for a path of this machine (Z: is the root).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# 插入图片: the real file dialog, answered from outside, copies the picture into 图片
# byte for byte and its token goes in at the caret; the same name again is copied as
# (2), its token in place of the selected text, the first copy kept. The saved reply
# pastes both pictures.
case_editor_inserts_picture() {
  local dir pictures body
  dir=$(make_rundir editor_picture)
  pictures=$work/pictures_chosen
  rm -rf "$pictures"; mkdir -p "$pictures"
  make_png "$pictures/收款码.png" 31 17
  cp "$pictures/收款码.png" "$pictures/first.png"
  start_client_then_main editor_picture "$dir"
  client open wxid_alice 爱丽丝
  drv click Veskaro 按钮2
  drv wait-window 常用回复 30 >/dev/null
  drv type 常用回复 编辑框2 付款
  drv set-text 常用回复 编辑框3 '请扫码付款谢谢{昵称|亲}'
  drv select-text 常用回复 编辑框3 5 5
  drv click 常用回复 按钮2
  drv answer-file-dialog 常用回复 30 "$(windows_path "$pictures/收款码.png")" >/dev/null
  body='请扫码付款{图片:收款码.png}谢谢{昵称|亲}'
  wait_until 5000 '[ "$(drv text 常用回复 编辑框3)" = "$(json_of "$body")" ]' \
    'echo "  body box: $(drv text 常用回复 编辑框3)"'
  cmp "$pictures/first.png" "$dir/图片/收款码.png"

  # Another picture under the same name, in place of 谢谢 (characters 17 to 19).
  make_png "$pictures/收款码.png" 20 10
  drv select-text 常用回复 编辑框3 17 19
  drv click 常用回复 按钮2
  drv answer-file-dialog 常用回复 30 "$(windows_path "$pictures/收款码.png")" >/dev/null
  body='请扫码付款{图片:收款码.png}{图片:收款码 (2).png}{昵称|亲}'
  wait_until 5000 '[ "$(drv text 常用回复 编辑框3)" = "$(json_of "$body")" ]' \
    'echo "  body box: $(drv text 常用回复 编辑框3)"'
  cmp "$pictures/收款码.png" "$dir/图片/收款码 (2).png"
  cmp "$pictures/first.png" "$dir/图片/收款码.png"
  expect_eq "files in 图片" "$(ls "$dir/图片" | tr '\n' '|')" '收款码 (2).png|收款码.png|'

  drv click 常用回复 按钮1
  expect_message_box 提示 添加成功
  drv click Veskaro 按钮1
  wait_rows 1500 1 1 付款 "$body"
  local before; before=$(copy_operators_clipboard)
  drv click-row Veskaro 超级列表框1 0 right
  drv menu-choose 0
  local want; want=$(json_of "请扫码付款[图片 31×17][图片 20×10]爱丽丝")
  wait_until 15000 '[ "$(client_field sent)" = "[$want]" ]' \
    'echo "  client: $(client_state)"; echo "  paste status: $(paste_status)"'
  wait_clipboard_back "$before" 5000
}

# How many of the monitor's reads found a picture offered alone (a DIB and no text: the
# operator's clipboard has both).
monitor_picture_reads() {
  python3 - "$work/clip_monitor/log" <<'PY'
import json, sys
count = 0
for line in open(sys.argv[1], encoding="utf-8"):
    if not line.strip():
        continue
    formats = {f["format"]: f for f in json.loads(line).get("formats", [])}
    if 8 in formats and "size" in formats[8] and 13 not in formats:
        count += 1
print(count)
PY
}

# A clipboard monitor reads every part as it is offered, the picture too, before the
# client gets to its keys: each part still lands once, in order, and 发送 sends the
# whole once; the operator's clipboard comes back whole.
case_picture_reply_monitor_reads_parts() {
  start_with_picture_reply picture_monitor "$picture_body" 收款码.png
  start_clip_monitor
  local before; before=$(copy_operators_clipboard)
  paste_row send 0
  expect_picture_reply_sent
  wait_clipboard_back "$before" 5000
  expect_eq "paste status after the paste landed" "$(paste_status)" '""'
  stop_clip_monitor
  local part
  for part in 请扫码付款 谢谢爱丽丝; do
    (($(monitor_reads_of "$part") >= 1)) ||
      { echo "the monitor never read the part $part; its log:"; cat "$work/clip_monitor/log"; return 1; }
  done
  (($(monitor_picture_reads) >= 1)) ||
    { echo "the monitor never read the picture part; its log:"; cat "$work/clip_monitor/log"; return 1; }
}

# The client stalls for 3 s at one part's Ctrl+V, before it reads the clipboard (the
# picture's, then in a second send the last text's). The part waits on the clipboard
# and 粘贴状态 says the client is waited for; then either every part lands, in order and
# once, and 发送 sends the whole, or the paste stops with 回复未粘贴 and the client holds
# only the parts before the stall. Never the operator's clipboard in the box, never a
# part twice; the operator's clipboard comes back.
case_picture_reply_client_stalls_between_parts() {
  start_with_picture_reply picture_stall "$picture_body" 收款码.png
  local before stall sends=0 busy=0 input
  before=$(copy_operators_clipboard)
  for stall in 2 3; do
    client clear
    client busy-at-paste "$stall" 3000
    paste_row send 0
    wait_until 5000 '[ "$(paste_status)" = "$(json_of 等待微信响应…)" ]' 'echo "  paste status: $(paste_status)"'
    busy=$((busy + 1))
    wait_until 15000 '[ "$(client_field busy)" = "$busy" ] && [ "$(paste_status)" != "$(json_of 等待微信响应…)" ]' \
      'echo "  client: $(client_state); paste status: $(paste_status)"'
    wait_clipboard_back "$before" 8000
    input=$(client_field input)
    if [ "$(client_field sent)" = "$(sent_wholes $((sends + 1)))" ]; then
      expect_eq "client input after the send" "$input" '""'
      expect_eq "paste status after the paste landed" "$(paste_status)" '""'
      sends=$((sends + 1))
      report "client stalled 3 s at paste $stall of 3: every part landed, sent once"
    else
      expect_eq "client's sent log after a stopped paste" "$(client_field sent)" "$(sent_wholes "$sends")"
      expect_eq "paste status after a stopped paste" "$(paste_status)" "$(json_of 回复未粘贴)"
      case $input in
        "$(json_of 请扫码付款)"|"$(json_of '请扫码付款[图片 31×17]')") ;;
        *) echo "client input $input after a stopped paste: not the parts before the stall"; return 1 ;;
      esac
      report "client stalled 3 s at paste $stall of 3: stopped with 回复未粘贴, input $input"
    fi
    hold_until 1500 '[ "$(client_field input)" = "$input" ]' 'echo "  client input: $(client_field input)"'
  done
}

# The client's sent log as client_field prints it, holding the whole picture reply N times.
sent_wholes() {   # N
  python3 -c 'import json, sys; print(json.dumps([sys.argv[1]] * int(sys.argv[2]), ensure_ascii=False))' \
    "$picture_parts_whole" "$1"
}

# Veskaro is closed between two parts: the moment the first part is in the client's box,
# a clipboard monitor having read each offer (so the part counts as landed only once the
# client went on answering after its keys, and the close comes while that is awaited), or
# while the picture is offered and the client, stalled after its first paste, is waited
# for. The process ends with the operator's clipboard back whole; the client holds the
# parts pasted before the close and nothing after; nothing is sent.
closed_between_parts() {   # NAME input|picture
  start_with_picture_reply "$1" "$picture_body" 收款码.png
  [ "$2" = picture ] || start_clip_monitor
  local before; before=$(copy_operators_clipboard)
  [ "$2" = input ] || client busy-after-paste 1 2000
  drv paste-row-then Veskaro 超级列表框1 0 send "$2" close >/dev/null
  expect_exit 30 0
  local after; after=$(drv clipboard-dump)
  [ "$after" = "$before" ] || { echo "clipboard after the end:"; echo "$after"; echo "before:"; echo "$before"; return 1; }
  # A part whose keys went out before the close may still land.
  sleep 2
  local input; input=$(client_field input)
  case $input in
    "$(json_of 请扫码付款)"|"$(json_of '请扫码付款[图片 31×17]')") ;;
    *) echo "client after the close: $(client_state), expected the parts before it only in its box"; return 1 ;;
  esac
  hold_until 1500 '[ "$(client_field input)" = "$input" ] && [ "$(client_field sent)" = "[]" ]' \
    'echo "  client: $(client_state)"'
  report "closed at the $2 between parts: client input $input"
}

case_picture_reply_closed_at_first_part() { closed_between_parts picture_closed_first input; }

case_picture_reply_closed_at_picture_offer() { closed_between_parts picture_closed_offer picture; }

# Another program copies a text and a picture between two parts: the moment the first
# part is in the client's box, a clipboard monitor having read each offer (so the part
# counts as landed only some 300 ms later, and the copy comes while it lands), or while
# the picture is offered and the client, stalled after its first paste, is waited for.
# The paste stops and says so, the copy is left on the clipboard (the user's newest),
# the client holds the first part and nothing after it, and no Enter goes.
copied_between_parts() {   # NAME input|picture
  start_with_picture_reply "$1" "$picture_body" 收款码.png
  [ "$2" = picture ] || start_clip_monitor
  local copied copy_text='别处复制的 😀 copy'
  drv clipboard-set "$copy_text"
  copied=$(drv clipboard-dump)
  copy_operators_clipboard >/dev/null
  [ "$2" = input ] || client busy-after-paste 1 2000
  drv paste-row-then Veskaro 超级列表框1 0 send "$2" copy "$copy_text" >/dev/null
  wait_until 10000 '[ "$(paste_status)" = "$(json_of 剪贴板被改动，回复未粘贴完)" ]' \
    'echo "  paste status: $(paste_status)"; echo "  client: $(client_state)"'
  hold_until 2000 '[ "$(client_field input)" = "$(json_of 请扫码付款)" ] && [ "$(client_field sent)" = "[]" ] &&
                   [ "$(drv clipboard-dump)" = "$copied" ]' \
    'echo "  client: $(client_state)"; echo "  clipboard:"; drv clipboard-dump | sed "s/^/    /"'
}

case_picture_reply_copy_at_first_part() { copied_between_parts picture_copy_first input; }

case_picture_reply_copy_at_picture_offer() { copied_between_parts picture_copy_offer picture; }

# The client switches to another conversation between two parts: the first part is in
# its box and the client, stalled after that paste, is waited for while the picture is
# offered. The switch is sent then; the client carries out its commands on its window
# thread, so it opens the other conversation as soon as the stall ends, before it
# answers what Veskaro asks it after. Nothing more goes in, no Enter, the operator's
# clipboard comes back and 粘贴状态 says so. The demo client has one input box for all
# conversations: it keeps the first part.
case_picture_reply_chat_switched_after_first_part() {
  start_with_picture_reply picture_switched "$picture_body" 收款码.png
  client open wxid_bob 鲍勃
  client open wxid_alice 爱丽丝
  wait_main "$next_tick_ms" 'contact_shown wxid_alice 爱丽丝'
  local before; before=$(copy_operators_clipboard)
  client busy-after-paste 1 3000
  drv paste-row-then Veskaro 超级列表框1 0 send picture none >/dev/null
  client open wxid_bob 鲍勃
  wait_until 10000 '[ "$(paste_status)" = "$(json_of 聊天已切换，回复未粘贴完)" ]' \
    'echo "  paste status: $(paste_status)"; echo "  client: $(client_state)"'
  wait_clipboard_back "$before" 5000
  expect_eq "client's busy times" "$(client_field busy)" 1
  hold_until 2000 '[ "$(client_field input)" = "$(json_of 请扫码付款)" ] && [ "$(client_field sent)" = "[]" ] &&
                   [ "$(client_field wxid)" = "\"wxid_bob\"" ]' \
    'echo "  client: $(client_state)"; echo "  paste status: $(paste_status)"'
}

# Figures: from a click to the whole reply in the client's input box, for the picture
# reply and a text-only reply of the same text length (10 characters), in turn, three
# times each; with when the operator's clipboard is back and the load average.
case_picture_reply_paste_time() {
  local dir; dir=$(make_rundir picture_time)
  mkdir -p "$dir/图片"
  make_png "$dir/图片/收款码.png" 31 17
  "$edbtool" add "$dir/常用回复.edb" 1 付款 "$picture_body" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 2 付款 '请扫码付款谢谢{昵称|亲}' >/dev/null
  start_client_then_main picture_time "$dir"
  client open wxid_alice 爱丽丝
  wait_rows 1500 1 1 付款 "$picture_body" 2 2 付款 '请扫码付款谢谢{昵称|亲}'
  local round row want units timing
  : >"$work/picture_time.jsonl"
  for round in 1 2 3; do
    for row in 0 1; do
      if ((row == 0)); then want=$picture_parts_whole; else want=请扫码付款谢谢爱丽丝; fi
      units=$(python3 -c 'import sys; print(len(sys.argv[1].encode("utf-16-le")) // 2)' "$want")
      client clear
      copy_operators_clipboard >/dev/null
      timing=$(drv click-and-time-restore Veskaro 超级列表框1 "$row" 20 "$units" | tr -d '\r')
      expect_client_input_within 5000 "$(json_of "$want")"
      echo "{\"row\":$row,\"timing\":$timing}" >>"$work/picture_time.jsonl"
    done
  done
  cat "$work/picture_time.jsonl"
  report "$(python3 - "$rig_arch" "$work/picture_time.jsonl" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import json, statistics, sys
arch, path, load = sys.argv[1], sys.argv[2], sys.argv[3]
runs = [json.loads(line) for line in open(path) if line.strip()]
def line(row, what):
    got = [r["timing"] for r in runs if r["row"] == row]
    whole = [g["input_ms"] for g in got]
    back = [g["restored_ms"] for g in got]
    return ("%s: click to the whole reply in the client, %s: median %.0f ms (each: %s), "
            "earlier clipboard back median %.0f ms"
            % (arch, what, statistics.median(whole), " ".join("%.0f" % m for m in whole),
               statistics.median(back)))
print(line(0, "text, a picture and text"))
print(line(1, "the same text alone"))
print("picture_reply_paste_time: load average %s" % load)
PY
)"
}

case_editor_add_edit_delete() {
  local dir table; dir=$(make_rundir editor_crud)
  table=$dir/常用回复.edb
  "$edbtool" add "$table" 1 问候 您好 >/dev/null
  start_main_in "$dir"
  wait_rows 1500 1 1 问候 您好

  # Add: the number is the record count plus 1.
  drv click Veskaro 按钮2
  drv wait-window 常用回复 30 >/dev/null
  drv type 常用回复 编辑框2 售后
  drv set-text 常用回复 编辑框3 '七天无理由退换\r\n请保留包装'
  wait_until 1500 '[ "$(drv text 常用回复 编辑框2)" = "\"售后\"" ]'
  drv click 常用回复 按钮1
  expect_message_box 提示 添加成功
  # Emptied for the next reply of the same category, which stays.
  wait_until 1500 '[ "$(drv text 常用回复 编辑框3)" = "\"\"" ]' 'echo "  body box: $(drv text 常用回复 编辑框3)"'
  expect_eq "category box after the add" "$(drv text 常用回复 编辑框2)" '"售后"'
  # Not listed before 刷新.
  expect_eq "rows before 刷新" "$(rows)" "$(rows_of 1 1 问候 您好)"
  drv key 常用回复 编辑框2 Esc
  drv wait-gone 常用回复 30
  drv click Veskaro 按钮1
  wait_rows 1500 1 1 问候 您好 2 2 售后 $'七天无理由退换\r\n请保留包装'

  # Edit: the editor opens filled from the selected row.
  drv click-row Veskaro 超级列表框1 1 right
  drv menu-choose 1
  drv wait-window 常用回复 30 >/dev/null
  wait_until 1500 '[ "$(drv text 常用回复 编辑框1)" = "\"2\"" ]'
  expect_eq "category box" "$(drv text 常用回复 编辑框2)" '"售后"'
  expect_eq "body box" "$(drv text 常用回复 编辑框3)" '"七天无理由退换\r\n请保留包装"'
  drv set-text 常用回复 编辑框3 '十五天退换'
  drv click 常用回复 按钮1
  expect_message_box 提示 修改成功
  drv key 常用回复 编辑框2 Esc
  drv wait-gone 常用回复 30
  expect_eq "rows before 刷新" "$(rows)" "$(rows_of 1 1 问候 您好 2 2 售后 $'七天无理由退换\r\n请保留包装')"
  drv click Veskaro 按钮1
  wait_rows 1500 1 1 问候 您好 2 2 售后 十五天退换

  # Delete: the row stays until 刷新.
  drv click-row Veskaro 超级列表框1 0 right
  drv menu-choose 2
  expect_message_box 提示 删除成功
  expect_eq "rows before 刷新" "$(rows)" "$(rows_of 1 1 问候 您好 2 2 售后 十五天退换)"
  drv click Veskaro 按钮1
  wait_rows 1500 1 2 售后 十五天退换
  expect_eq "reply table" "$(table_values "$table")" '[2, "售后", "十五天退换"]'
}

# Every stored record as a JSON line [deleted, values], marked ones too.
table_records() {   # FILE
  "$edbtool" dump "$1" | python3 -c '
import json, sys
for r in map(json.loads, sys.stdin):
    print(json.dumps([r["deleted"], r["values"]], ensure_ascii=False))'
}

# 删除 acts on the row chosen, also where numbers repeat. While another process holds a
# byte of the table the purge after it is refused; the reply is marked deleted all the
# same, so it says 删除成功 and is gone at 刷新, and the next start purges it. A delete
# that meets a lock on its record waits for it instead of failing.
case_reply_delete_under_lock() {
  local dir table; dir=$(make_rundir delete_under_lock)
  table=$dir/常用回复.edb
  "$edbtool" add "$table" 1 问候 您好 >/dev/null
  "$edbtool" add "$table" 2 售后 七天退换 >/dev/null
  "$edbtool" add "$table" 2 售后 十五天退换 >/dev/null   # a number repeated by an old import
  start_main_in "$dir"
  wait_rows 1500 1 1 问候 您好 2 2 售后 七天退换 3 2 售后 十五天退换

  # Byte 0 lies in no record: only the purge, which needs the whole file, meets it.
  hold_byte "$table" 0
  drv click-row Veskaro 超级列表框1 2 right
  drv menu-choose 2
  expect_message_box 提示 删除成功
  drv click Veskaro 按钮1
  wait_rows 1500 1 1 问候 您好 2 2 售后 七天退换
  release_byte
  expect_eq "records after the refused purge" "$(table_records "$table")" \
    "$(printf '%s\n' '[false, [1, "问候", "您好"]]' '[false, [2, "售后", "七天退换"]]' \
       '[true, [2, "售后", "十五天退换"]]')"

  # The next start purges it, and lists what is left.
  drv key Veskaro 编辑框1 Esc
  expect_exit 30 0
  start_main_in "$dir"
  wait_rows 1500 1 1 问候 您好 2 2 售后 七天退换
  expect_eq "records after the start" "$(table_records "$table")" \
    "$(printf '%s\n' '[false, [1, "问候", "您好"]]' '[false, [2, "售后", "七天退换"]]')"

  # The second record's lock byte (after the 116-byte header, three 72-byte field
  # descriptors and one 20-byte record), held for a moment as a colleague's 刷新 holds it.
  hold_byte "$table" 352
  drv click-row Veskaro 超级列表框1 1 right
  drv menu-choose 2
  sleep 0.3
  release_byte
  expect_message_box 提示 删除成功
  expect_eq "reply table after the wait" "$(table_values "$table")" '[1, "问候", "您好"]'
}

# ---- notes -----------------------------------------------------------------------------
# Types a note into the note box and waits until every key has landed: until the box
# holds TEXT, or WHOLE where TEXT goes into a note the box holds.
type_note() {   # TEXT [WHOLE]
  drv type "$main" 编辑框1 "$1"
  local want; want=$(json_of "${2:-$1}")
  wait_until 3000 '[ "$(drv text "$main" 编辑框1)" = "$want" ]' 'echo "  note box: $(drv text "$main" 编辑框1)"'
  expect_eq "note status after typing" "$(drv text "$main" 便签状态)" '"未保存"'
}

# The client with contact A open and the main window showing A's empty note.
start_on_contact_a() {   # NAME [NOTE OF B]
  local dir; dir=$(make_rundir "$1")
  [ -z "${2:-}" ] || "$edbtool" add "$dir/用户备注.edb" wxid_b "$2" >/dev/null
  start_client_then_main "$1" "$dir"
  client open wxid_a 阿甲
  wait_main "$next_tick_ms" 'contact_shown wxid_a 阿甲 && note_loaded ""'
  case_dir=$dir
}

case_note_saved_on_focus_loss() {
  start_on_contact_a note_focus
  local dir=$case_dir
  type_note "甲的便签 note"
  drv click-in 微信
  wait_until 1500 '[ "$(drv text Veskaro 便签状态)" = "\"保存成功\"" ]' 'echo "  status: $(drv text Veskaro 便签状态)"'
  client open wxid_b 阿乙
  wait_main "$next_tick_ms" 'contact_shown wxid_b 阿乙 && note_loaded ""'
  client open wxid_a 阿甲
  wait_main "$next_tick_ms" 'contact_shown wxid_a 阿甲 && note_loaded "甲的便签 note"'
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" '["wxid_a", "甲的便签 note"]'
}

case_note_saved_on_close() {
  start_on_contact_a note_close
  local dir=$case_dir
  type_note "关闭前的便签"
  drv key Veskaro 编辑框1 Esc
  expect_exit 30 0
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" '["wxid_a", "关闭前的便签"]'
}

case_note_saved_before_change() {
  start_on_contact_a note_change 乙的便签
  local dir=$case_dir
  type_note "换人前的便签"
  client open wxid_b 阿乙
  wait_main "$next_tick_ms" 'contact_shown wxid_b 阿乙 && note_loaded 乙的便签'
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" \
    "$(printf '%s\n' '["wxid_b", "乙的便签"]' '["wxid_a", "换人前的便签"]')"
}

# Another process (a second Veskaro, the table tool, a backup) holds one byte of a file
# locked until release_byte: byte_lock.exe under Wine, or with "native" a Linux process
# (a POSIX lock, which Wine's LockFile meets as another process's lock).
hold_byte() {   # FILE OFFSET [native]
  local dir=$work/byte_lock
  rm -rf "$dir"; mkdir -p "$dir"
  mkfifo "$dir/in"
  exec {lock_fd}<>"$dir/in"
  local holder=("$wine" "$byte_lock_exe")
  [ "${3:-}" != native ] || holder=(python3 -c '
import fcntl, os, sys
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, int(sys.argv[2]))
print("locked", flush=True)
sys.stdin.readline()
fcntl.lockf(fd, fcntl.LOCK_UN, 1, int(sys.argv[2]))
print("released", flush=True)')
  (exec {lock_fd}>&- && exec "${holder[@]}" "$1" "$2") <"$dir/in" >"$dir/out" 2>"$dir/err" &
  lock_pid=$!
  echo "$lock_pid" >>"$work/pids"
  wait_until 10000 'grep -q locked "$dir/out"' 'cat "$dir/err"'
}

release_byte() {
  echo release >&"$lock_fd"
  wait_until 10000 'grep -q released "$work/byte_lock/out"' 'cat "$work/byte_lock/err"'
  exec {lock_fd}>&-
  wait "$lock_pid" 2>/dev/null || true
}

# The load cannot lock the header: the box stays disabled (an empty box that could be
# edited would be saved over the note), and the note shows soon after the release.
case_note_load_waits_for_lock() {
  start_on_contact_a note_load_lock 'VIP，欠款300'
  local dir=$case_dir
  hold_byte "$dir/用户备注.edb" 16
  client open wxid_b 阿乙
  wait_main "$next_tick_ms" 'contact_shown wxid_b 阿乙 && [ "$note_status" = 读取失败 ]'
  hold_main "$settle_ms" '[ "$note_enabled" = false ] && [ "$note_text" = 加载中... ] && [ "$note_status" = 读取失败 ]'
  drv click-in 微信
  release_byte
  wait_main 2000 'note_loaded "VIP，欠款300" && [ "$note_status" = "" ]'
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" '["wxid_b", "VIP，欠款300"]'
}

# The save cannot lock the first record: it waits 2 s for it, says so once, appends
# nothing, and the first tick after the release saves the note; a later focus loss
# saves it again in place.
case_note_save_waits_for_lock() {
  start_on_contact_a note_save_lock 乙的便签
  local dir=$case_dir
  type_note "锁住时的便签"
  # The first record's lock byte: after the 116-byte header and two 72-byte descriptors.
  hold_byte "$dir/用户备注.edb" 260
  drv click-in 微信
  expect_message_box 提醒 保存失败
  expect_eq "note status after the failed save" "$(drv text Veskaro 便签状态)" '"未保存"'
  release_byte
  wait_until 3000 '[ "$(drv text Veskaro 便签状态)" = "\"保存成功\"" ]' 'echo "  status: $(drv text Veskaro 便签状态)"'
  expect_eq "note table after the release" "$(table_values "$dir/用户备注.edb")" \
    "$(printf '%s\n' '["wxid_b", "乙的便签"]' '["wxid_a", "锁住时的便签"]')"
  drv click Veskaro 编辑框1
  drv click-in 微信
  wait_until 1500 '[ "$(drv text Veskaro 便签状态)" = "\"保存成功\"" ]' 'echo "  status: $(drv text Veskaro 便签状态)"'
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" \
    "$(printf '%s\n' '["wxid_b", "乙的便签"]' '["wxid_a", "锁住时的便签"]')"
}

# A question's JSON line, checked (title, text, two buttons, no owner), then answered.
answer_question() {   # TITLE TEXT yes|no
  local box
  box=$(drv message-box "$1" 30 "$3") || return 1
  python3 - "$box" "$2" <<'EOF'
import json, sys
box, want = json.loads(sys.argv[1]), sys.argv[2]
errors = []
if box["text"] != want:
    errors.append(f"question text {box['text']!r}, expected {want!r}")
if len(box["buttons"]) != 2:
    errors.append(f"question buttons {box['buttons']}, expected Yes and No")
if int(box["owner"], 16) != 0:
    errors.append(f"question has an owner window {box['owner']}")
for e in errors:
    print(e)
sys.exit(1 if errors else 0)
EOF
}

# A Linux process holds the memo file's header byte while a note longer than a memo
# block is saved: the search succeeds and the write is refused. The note stays in the
# box, 未保存; the contact stays shown, and once the client shows another conversation
# the nickname says so in red; after the release a tick saves the note, the change
# follows, and nothing else in the table changed.
case_note_kept_while_memo_locked() {
  start_on_contact_a note_memo_lock 乙的便签
  local dir=$case_dir
  local note; note=$(python3 -c 'print("长便签" * 100, end="")')   # 600 bytes in CP936
  drv type Veskaro 编辑框1 "$note"
  local want; want=$(json_of "$note")
  wait_until 10000 '[ "$(drv text Veskaro 编辑框1)" = "$want" ]' 'echo "  note box: $(drv text Veskaro 编辑框1)"'
  hold_byte "$dir/用户备注.EDT" 0 native
  drv click-in 微信
  expect_message_box 提醒 保存失败
  local kept='[ "$note_text" = "$note" ] && [ "$note_enabled" = true ] && [ "$note_status" = 未保存 ]'
  wait_main 1500 "contact_shown wxid_a 阿甲 && $kept"
  client open wxid_b 阿乙
  wait_main "$next_tick_ms" "contact_shown wxid_a 阿甲（备注未保存） && $kept"
  # Every tick tries again, and says nothing more.
  hold_main "$settle_ms" "contact_shown wxid_a 阿甲（备注未保存） && $kept"
  expect_eq "message boxes while the contact is held" "$(drv count-dialogs 提醒)" 0
  wait_until 3000 '(($(pixels_of Veskaro 微信用户昵称 FF0000) > 0))' \
    'echo "red $(pixels_of Veskaro 微信用户昵称 FF0000)"'
  release_byte
  wait_main 3000 'contact_shown wxid_b 阿乙 && note_loaded 乙的便签'
  wait_until 3000 '(($(pixels_of Veskaro 微信用户昵称 FF0000) == 0)) && (($(pixels_of Veskaro 微信用户昵称 0088FF) > 0))' \
    'echo "red $(pixels_of Veskaro 微信用户昵称 FF0000), blue $(pixels_of Veskaro 微信用户昵称 0088FF)"'
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" \
    "$(printf '%s\n' '["wxid_b", "乙的便签"]' "[\"wxid_a\", \"$note\"]")"
  "$edbtool" check "$dir/用户备注.edb" >/dev/null || { echo "edbtool check: the note table is not sound"; return 1; }
  client open wxid_a 阿甲
  wait_main "$next_tick_ms" "contact_shown wxid_a 阿甲 && note_loaded $note"
}

# A note that still cannot be saved at close: Veskaro asks; 否 keeps it open with the
# note, and says nothing more meanwhile; 是 closes it without the note.
case_note_close_asks_while_unsaved() {
  start_on_contact_a note_close_locked
  local dir=$case_dir
  type_note "关不掉的便签"
  hold_byte "$dir/用户备注.EDT" 0 native
  drv key Veskaro 编辑框1 Esc
  answer_question 提醒 备注没有保存，仍要关闭吗？ no
  expect_running "after 否"
  hold_main "$settle_ms" 'contact_shown wxid_a 阿甲 && [ "$note_text" = 关不掉的便签 ] && [ "$note_status" = 未保存 ]'
  expect_eq "message boxes after 否" "$(drv count-dialogs 提醒)" 0
  drv key Veskaro 编辑框1 Esc
  answer_question 提醒 备注没有保存，仍要关闭吗？ yes
  expect_exit 30 0
  release_byte
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" ""
}

# ---- operators sharing one run directory ----------------------------------------------
# Two operators, A and B (slots; op_a and op_b name their main windows), as two whose
# programs share a network folder: two Veskaro processes on one run directory beside one
# client with wxid_a open, NOTE stored for it first when given. With one client window
# both follow it, so both show its contact and the note.
start_two_operators() {   # NAME [NOTE]
  local dir; dir=$(make_rundir "$1")
  [ -z "${2:-}" ] || "$edbtool" add "$dir/用户备注.edb" wxid_a "$2" >/dev/null
  client_start "$work/clients/$1"
  client open wxid_a 阿甲
  start_main_in_slot A "$dir"; op_a=$main
  start_main_in_slot B "$dir"; op_b=$main
  [ "$(json_field "$(drv window "$op_a")" pid)" != "$(json_field "$(drv window "$op_b")" pid)" ] ||
    { echo "the main windows $op_a and $op_b belong to one process"; return 1; }
  local shown
  shown="docked_beside 100 50 800 600 && contact_shown wxid_a 阿甲 && note_loaded $(printf %q "${2:-}")"
  app_use A
  wait_main "$next_tick_ms" "$shown"
  app_use B
  wait_main "$next_tick_ms" "$shown"
  case_dir=$dir
}

note_status_of() { drv text "$1" 便签状态; }   # WINDOW

# The current operator's note box loses the focus to the client: its save says 保存成功.
save_by_focus_loss() {
  drv click-in 微信
  wait_until 1500 '[ "$(note_status_of "$main")" = "\"保存成功\"" ]' \
    'echo "  status: $(note_status_of "$main")"'
}

# The current operator's note box: TEXT typed at the end of what it holds, or with "over"
# over the whole of it; note_typed is what the box then holds.
add_to_note() {   # TEXT [over]
  local held
  held=$(python3 -c 'import json, sys; print(json.loads(sys.argv[1]))' "$(drv text "$main" 编辑框1)")
  if [ "${2:-}" = over ]; then
    drv select-text "$main" 编辑框1 0 -1
    held=""
  else
    local end; end=$(python3 -c 'import sys; print(len(sys.argv[1]))' "$held")
    drv select-text "$main" 编辑框1 "$end" "$end"
  fi
  note_typed=$held$1
  type_note "$1" "$note_typed"
}

# A save seen at SINCE (now_ms): the other operator's box (WINDOW), untouched, shows TEXT
# within 2 s of it, 已更新 below; shown_after_ms says how long after.
other_shows_within_2s() {   # WINDOW TEXT SINCE
  local window=$1 want; want=$(json_of "$2")
  wait_until $(($3 + 2000 - $(now_ms))) '[ "$(drv text "$window" 编辑框1)" = "$want" ]' \
    'echo "  $window shows $(drv text "$window" 编辑框1), $(note_status_of "$window")"'
  shown_after_ms=$(($(now_ms) - $3))
  expect_eq "status below the colleague's note" "$(note_status_of "$window")" '"已更新"'
}

# The operators' settings file, which every Veskaro of the prefix shares, with 客服 NAME
# alone, as 设置 writes it: a Veskaro reads the name at each save.
operator_name() {   # NAME
  local roaming
  roaming=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -type d \
    -path '*/AppData/Roaming' ! -path '*/Public/*' | head -n1)
  [ -n "$roaming" ] || { echo "no AppData/Roaming under the prefix's users"; return 1; }
  mkdir -p "$roaming/Veskaro"
  printf '\xef\xbb\xbf客服=%s\r\n' "$1" >"$roaming/Veskaro/Veskaro.ini"
}

# B's text, saved when its note box loses the focus, says 保存成功 and is what the table
# holds.
case_two_operators_one_table() {
  start_two_operators two_operators 甲的便签
  local dir=$case_dir
  # Typed over the whole note, as an operator who selected it.
  app_use B
  add_to_note 乙改过的便签 over
  save_by_focus_loss
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" '["wxid_a", "乙改过的便签"]'
}

# B saves, and A, untouched, shows it within 2 s (one look every 1.5 s and a load): a note
# rewritten, then a first note of a contact that had none. The figures are from B's
# 保存成功 to A's box showing the text, each as the driver saw it.
case_two_operators_live_note() {
  start_two_operators live_note 甲的便签
  local dir=$case_dir saved changed first
  app_use B
  add_to_note 乙改过的便签 over
  save_by_focus_loss; saved=$(now_ms)
  other_shows_within_2s "$op_a" 乙改过的便签 "$saved"; changed=$shown_after_ms
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" '["wxid_a", "乙改过的便签"]'
  client open wxid_c 阿丙
  for slot in A B; do
    app_use $slot
    wait_main "$next_tick_ms" 'contact_shown wxid_c 阿丙 && note_loaded ""'
  done
  add_to_note 丙的第一条便签
  save_by_focus_loss; saved=$(now_ms)
  other_shows_within_2s "$op_a" 丙的第一条便签 "$saved"; first=$shown_after_ms
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" \
    "$(printf '%s\n' '["wxid_a", "乙改过的便签"]' '["wxid_c", "丙的第一条便签"]')"
  report "two_operators_live_note: B's save in A's box ${changed} ms after B's 保存成功" \
    "(a note changed), ${first} ms (a contact's first note)"
}

# B adds B_TEXT to wxid_a's note (the first record) and saves it while A's box holds
# A_TEXT typed and unsaved (added at the end, or with "over" over the whole note). One
# desktop gives one box the focus, so a lock on the note's record keeps B's save out until
# A has typed: B's box loses the focus to B's search box (where B's activation later puts
# it back, not in the note box), the save waits, says 保存失败, and the first of B's ticks
# after the release saves it. A's look for a colleague's save leaves the typed text as it
# is; A's box still has the focus.
colleague_saves_while_typing() {   # B_TEXT A_TEXT [over]
  local table=$case_dir/用户备注.edb a_note
  app_use B
  hold_byte "$table" 260
  add_to_note "$1"
  drv click "$main" 搜索框
  expect_message_box 提醒 保存失败
  local b_note=$note_typed
  app_use A
  add_to_note "$2" "${3:-}"; a_note=$note_typed
  release_byte
  wait_until 3000 '[ "$(note_status_of "$op_b")" = "\"保存成功\"" ]' 'echo "  B: $(note_status_of "$op_b")"'
  expect_eq "note table after B's save" "$(table_values "$table")" "[\"wxid_a\", $(json_of "$b_note")]"
  hold_main 2000 '[ "$note_text" = "$a_note" ] && [ "$note_status" = 未保存 ]'
  expect_eq "the focus in A" "$(drv focus "$main")" 编辑框1
}

# A's box loses the focus to the client: the save shows the note as stored, WANT, with
# 已合并修改 in red below it (未保存 was not red), and the table holds it.
merged_in_a() {   # WANT
  local want=$1
  expect_eq "red pixels of 未保存" "$(pixels_of "$main" 便签状态 FF0000)" 0
  drv click-in 微信
  wait_main 1500 '[ "$note_text" = "$want" ] && [ "$note_status" = 已合并修改 ]'
  wait_until 3000 '(($(pixels_of "$main" 便签状态 FF0000) > 0))' \
    'echo "  red $(pixels_of "$main" 便签状态 FF0000)"'
  expect_eq "note table after A's save" "$(table_values "$case_dir/用户备注.edb")" \
    "[\"wxid_a\", $(json_of "$want")]"
}

# A typed while B saved. A only added to the note: B's note with A's addition, which B
# then shows live; A rewrote it: both, B's first, then the merge line with A's 客服 name.
case_two_operators_merge() {
  start_two_operators merge 甲的便签
  local ini
  trap 'ini=$(operators_settings); [ -z "$ini" ] || rm -f "$ini"' EXIT
  colleague_saves_while_typing ，已发货 ，VIP客户
  merged_in_a 甲的便签，已发货，VIP客户
  other_shows_within_2s "$op_b" 甲的便签，已发货，VIP客户 "$(now_ms)"
  operator_name 小乙
  colleague_saves_while_typing ，已退款 甲重写的便签 over
  operator_name 小甲
  merged_in_a $'甲的便签，已发货，VIP客户，已退款\r\n——合并：以下为小甲的修改——\r\n甲重写的便签'
}

# The history window's rows, one JSON line each: [时间, 客服, 电脑].
history_rows() {   # WINDOW
  drv rows "$1" 超级列表框1 | python3 -c '
import json, sys
for r in map(json.loads, sys.stdin):
    print(json.dumps(r["cells"], ensure_ascii=False))'
}

# CONTACT's versions in the store beside the note table, as the window lists them: newest
# first, 更早 and — for a time and a name one has not.
versions_listed() {   # DIR CONTACT
  table_values "$1/用户备注历史.edb" | python3 -c '
import json, sys
versions = [v for v in map(json.loads, sys.stdin) if v[0] == sys.argv[1]]
for _, _, at, name, computer in reversed(versions):
    print(json.dumps([at or "更早", name or "—", computer or "—"], ensure_ascii=False))' "$2"
}

# The store's versions in storage order (oldest first): TEXT/客服, one a line.
versions_stored() {   # DIR
  table_values "$1/用户备注历史.edb" | python3 -c '
import json, sys
for v in map(json.loads, sys.stdin):
    print(f"{v[1]}/{v[3]}")'
}

# A and B each save a version under a 客服 name of their own (set before each save, as
# they share one settings file). A's 备注历史 lists them newest first, then the note stored
# before them; 恢复 of A's own version, answered 是, stores it again as a version of its own.
case_two_operators_history_restore() {
  start_two_operators history 甲的便签
  local dir=$case_dir ini history
  trap 'ini=$(operators_settings); [ -z "$ini" ] || rm -f "$ini"' EXIT
  app_use A
  operator_name 小甲
  add_to_note 甲写的便签 over
  save_by_focus_loss
  other_shows_within_2s "$op_b" 甲写的便签 "$(now_ms)"
  app_use B
  operator_name 小乙
  add_to_note 乙写的便签 over
  save_by_focus_loss
  other_shows_within_2s "$op_a" 乙写的便签 "$(now_ms)"
  app_use A
  operator_name 小甲
  drv click "$main" 编辑框1 right
  drv menu-choose 0
  history=$(drv wait-window-of "$main" 备注历史 30)
  expect_eq "history rows" "$(history_rows "$history")" "$(versions_listed "$dir" wxid_a)"
  expect_eq "operators listed" "$(history_rows "$history" | cut -d'"' -f4 | tr '\n' ' ')" "小乙 小甲 — "
  expect_eq "the version shown" "$(drv text "$history" 编辑框1)" '"乙写的便签"'
  drv click-row "$history" 超级列表框1 1
  wait_until 1500 '[ "$(drv text "$history" 编辑框1)" = "\"甲写的便签\"" ]' \
    'echo "  shown: $(drv text "$history" 编辑框1)"'
  drv click "$history" 按钮1
  answer_question 提示 用这个版本替换当前备注吗？ yes
  drv wait-gone "$history" 30
  wait_main 1500 'note_loaded 甲写的便签 && [ "$note_status" = 保存成功 ]'
  expect_eq "note table" "$(table_values "$dir/用户备注.edb")" '["wxid_a", "甲写的便签"]'
  expect_eq "versions after 恢复" "$(versions_stored "$dir")" \
    "$(printf '%s\n' 甲的便签/ 甲写的便签/小甲 乙写的便签/小乙 甲写的便签/小甲)"
  other_shows_within_2s "$op_b" 甲写的便签 "$(now_ms)"
}

# ---- several clients and the window in front ----------------------------------------
# A field of a JSON line, as text.
json_field() {   # JSON NAME
  python3 -c 'import json, sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"
}

# The top-level window at a point of the screen (what a click there would meet), and the
# foreground window, by their handles.
window_at() {   # X Y
  local line; line=$(drv window-at "$1" "$2") || return 1
  json_field "$line" hwnd
}
foreground_window() {
  local line; line=$(drv foreground) || return 1
  json_field "$line" hwnd
}

# 标签2: the supported version, then which client is followed (PLACE/COUNT) when several run.
version_label_says() {   # [PLACE/COUNT]
  [ "$label2_text" = "适用于微信 2.9.5.41${1:+ · 微信 $1}" ]
}

# Two clients, one per account, side by side: Veskaro follows the one the operator
# clicked into, docks beside it, shows its contact, says in 标签2 which of the two it
# follows counted from the left, and pastes into that one alone. The followed one quits:
# Veskaro moves to the other, and 标签2 names no place.
case_two_clients_follow_the_one_worked_in() {
  local dir a b want_a
  dir=$(make_rundir two_clients)
  "$edbtool" add "$dir/常用回复.edb" 1 问候 "$greeting" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 2 售后 退换货请联系客服 >/dev/null
  # B stands right of A, with room for Veskaro beside it on the screen; Veskaro beside A
  # covers B's left part.
  client_use a
  client_start "$work/clients/two_a"
  client move 0 40 500 600
  client open wxid_a 张伟
  a=$(client_window)
  client_use b
  client_start "$work/clients/two_b"
  client move 520 80 400 560
  client open wxid_b 王芳
  b=$(client_window)
  start_main_in "$dir"
  wait_rows 1500 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服
  wait_main "$next_tick_ms" 'docked_beside 0 40 500 600 || docked_beside 520 80 400 560'

  # Clicks in each one's chat log, where Veskaro beside the other leaves it uncovered.
  drv click-to-front "$a" 350 100
  wait_main "$next_tick_ms" 'docked_beside 0 40 500 600 && contact_shown wxid_a 张伟 && version_label_says 1/2'
  # B shows itself again without taking the front, as a client does when a message comes:
  # it stands above A now, and A, worked in last, stays followed.
  client hide
  client show
  hold_main "$settle_ms" 'docked_beside 0 40 500 600 && contact_shown wxid_a 张伟 && version_label_says 1/2'
  drv click-row Veskaro 超级列表框1 0
  want_a=$(json_of "$greeting")
  client_use a
  wait_until 2000 '[ "$(client_field input)" = "$want_a" ]' 'echo "  A: $(client_state)"'
  client_use b
  hold_until 1000 '[ "$(client_field input)" = "\"\"" ]' 'echo "  B: $(client_state)"'

  drv click-to-front "$b" 340 100
  wait_main "$next_tick_ms" 'docked_beside 520 80 400 560 && contact_shown wxid_b 王芳 && version_label_says 2/2'
  drv click-row Veskaro 超级列表框1 1
  wait_until 2000 '[ "$(client_field input)" = "\"退换货请联系客服\"" ]' 'echo "  B: $(client_state)"'
  client_use a
  hold_until 1000 '[ "$(client_field input)" = "$want_a" ]' 'echo "  A: $(client_state)"'

  # B, followed, quits: Veskaro goes back to A, the one left, and pastes there.
  client_use b
  client_quit
  wait_main "$next_tick_ms" 'docked_beside 0 40 500 600 && contact_shown wxid_a 张伟 && version_label_says'
  client_use a
  drv click-row Veskaro 超级列表框1 1
  want_a=$(json_of "${greeting}退换货请联系客服")
  wait_until 2000 '[ "$(client_field input)" = "$want_a" ]' 'echo "  A: $(client_state)"'
}

# Where Veskaro and what is in front stand at a point, for a failure's message.
show_at() {   # X Y
  echo "  at $1,$2: $(drv window-at "$1" "$2"); in front: $(drv foreground)"
}

# A client covering its work area, as a maximised one, has Veskaro inside its right edge.
# The operator clicks into the client's chat away from Veskaro: the client comes in front
# and Veskaro is raised back over it at the next tick without being activated, so the
# client keeps the keyboard. Another program brought in front covers Veskaro, which is
# not raised over it.
case_maximised_client_clicked_into() {
  start_client_then_main over_maximised
  local wx wy ww wh client veskaro x y other
  read_client_work_area
  client move "$wx" "$wy" "$ww" "$wh"
  wait_main "$next_tick_ms" "docked_inside $wx $wy $ww $wh"
  client=$(client_window)
  veskaro=$(drv wait-window Veskaro 10)
  x=$((win_left + win_width / 2)) y=$((win_top + win_height / 2))
  drv click-to-front "$client" 400 300
  wait_until 1000 '[ "$(window_at "$x" "$y")" = "$veskaro" ]' 'show_at "$x" "$y"'
  hold_until 1500 '[ "$(window_at "$x" "$y")" = "$veskaro" ] && [ "$(foreground_window)" = "$client" ]' \
    'show_at "$x" "$y"'
  # A window of the driver's over that point, brought in front.
  ( exec "$wine" "$driver_exe" show-window 其他程序 $((x - 150)) $((y - 150)) 300 300 60 ) \
    >"$work/other_window.log" 2>&1 &
  echo $! >>"$work/pids"
  other=$(drv wait-window 其他程序 30)
  drv activate "$other"
  wait_until 1000 '[ "$(window_at "$x" "$y")" = "$other" ]' 'show_at "$x" "$y"'
  hold_until 1500 '[ "$(window_at "$x" "$y")" = "$other" ]' 'show_at "$x" "$y"'
}

# A measurement, not a check: what a steady tick costs against the real client under
# Wine, beside the bare reads. It passes when the program could measure. When the build
# under test is the i686 release, the x86_64 build is measured beside it in the same
# run, each against the demo client of its own build.
case_tick_cost() {
  tick_cost_of "$rig_arch" "$tick_cost_exe" "$client_exe" "$client_dll"
  [ -z "$beside_win" ] ||
    tick_cost_of x86_64 "$beside_win/tick_cost.exe" "$beside_win/WeChat.exe" "$beside_win/WeChatWin.dll"
}

# Beside the one client, the steady tick with five running (one per account): the first,
# with its conversation open, in front and followed, and four others with none open, so
# that a tick following another would show another contact.
tick_cost_of() {   # ARCH TICK_COST_EXE CLIENT_EXE CLIENT_DLL
  client_exe=$3 client_start "$work/clients/tick_cost_$1" "$4"
  client open wxid_alice 爱丽丝
  run_tick_cost "$1" "$2"
  local followed slot
  followed=$(client_window)
  for slot in 2 3 4 5; do
    client_use "$slot"
    client_exe=$3 client_start "$work/clients/tick_cost_${1}_$slot" "$4"
  done
  client_use 1
  drv activate "$followed"
  run_tick_cost "$1" "$2" --clients 5
  for slot in 5 4 3 2 1; do
    client_use "$slot"
    client_quit
  done
}

run_tick_cost() {   # ARCH TICK_COST_EXE [ARG...]
  local arch=$1 exe=$2 code=0
  shift 2
  (cd "$work" && "$wine" "$exe" "$@") >"$work/tick_cost.log" 2>&1 || code=$?
  cat "$work/tick_cost.log"
  if [ "$code" != 0 ]; then echo "tick_cost ($arch $*) exited with $code"; return 1; fi
  # Wine's C library ends lines with \r\n.
  tr -d '\r' <"$work/tick_cost.log" | grep ' us$' | while read -r line; do report "$arch: $line"; done
}

# Filling the real list with 2000 replies, beside the table scan alone (a measurement;
# the case checks only that the list matched the table); the x86_64 build's beside the
# i686 release's, as above.
case_list_fill() {
  list_fill_of "$rig_arch" "$list_fill_exe"
  [ -z "$beside_win" ] || list_fill_of x86_64 "$beside_win/list_fill.exe"
}

list_fill_of() {   # ARCH LIST_FILL_EXE
  local code=0
  (cd "$work" && "$wine" "$2") >"$work/list_fill.log" 2>&1 || code=$?
  cat "$work/list_fill.log"
  if [ "$code" != 0 ]; then echo "list_fill ($1) exited with $code"; return 1; fi
  tr -d '\r' <"$work/list_fill.log" | grep ' ms$' | while read -r line; do report "$1: $line"; done
}

# A measurement, not a check: keys pressed in the search box by another process, each
# timed until the box's and the list's own messages (its text; the list's row count and
# first row) show what they keep (beside it, when they first changed), over replies of
# search_bench's kind (tests/e2e/search_replies.py): 20000 and, beside them, 2000, and
# none, where only the box's text changes: the cost of the key's way in alone. Passes
# when the rows come; reports the median and the worst key.
case_search_key_to_rows() {
  key_to_rows 0
  key_to_rows 2000
  key_to_rows 20000
  # Wine's way in for a key depends on what else runs on the machine.
  report "search_key_to_rows: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
}

key_to_rows() {   # COUNT
  local count=$1 dir
  dir=$(make_rundir "key_to_rows_$count")
  if ((count > 0)); then
    python3 "$root/tests/e2e/search_replies.py" "$count" "$work/replies_$count.csv"
    "$edbtool" import-replies "$dir/常用回复.edb" "$work/replies_$count.csv" >/dev/null
  fi
  start_main_in "$dir"
  wait_until 60000 '[ "$(drv row-count Veskaro 超级列表框1)" = "$count" ]' \
    'echo "  rows: $(drv row-count Veskaro 超级列表框1)"'
  # n, nh, n, all; d, dd, d, all: each key changes the box's text and, over replies, the
  # rows shown.
  drv time-keys Veskaro 搜索框 超级列表框1 30 N H Back Back D D Back Back |
    tr -d '\r' >"$work/key_to_rows_$count.jsonl"
  cat "$work/key_to_rows_$count.jsonl"
  report "$(python3 - "$rig_arch" "$count" "$work/key_to_rows_$count.jsonl" <<'PY'
import json, statistics, sys
arch, count, path = sys.argv[1], sys.argv[2], sys.argv[3]
keys = [json.loads(line) for line in open(path) if line.strip()]
ms = [k["ms"] for k in keys]
names = {"Back": "⌫"}
steps = " ".join("%s %d→%d %.1f" % (names.get(k["key"], k["key"].lower()), k["rows_before"], k["rows"], k["ms"])
                 for k in keys)
first = statistics.median(k["first_change_ms"] for k in keys)
print("%s: search_key_to_rows_%s median %.2f ms, worst %.2f ms (%d keys, first change median %.2f ms; ms each: %s)"
      % (arch, count, statistics.median(ms), max(ms), len(ms), first, steps))
PY
)"
  stop_app
  drv wait-gone Veskaro 30
}

# Three replies and the client in front, its conversation open: where the search box's
# cases start, as an operator chatting in the client would.
start_search_with_client() {   # NAME
  local dir; dir=$(make_rundir "$1")
  "$edbtool" add "$dir/常用回复.edb" 1 问候 "$greeting" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 2 售后 "退换货请联系客服" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 3 售后 "七天无理由退货" >/dev/null
  start_client_then_main "$1" "$dir"
  client open wxid_alice 爱丽丝
  wait_rows 1500 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服 3 3 售后 七天无理由退货
  drv activate 微信
  drv wait-foreground 微信 30
}

search_text() { drv text Veskaro 搜索框; }

wait_search_focused() {
  wait_until 10000 '[ "$(drv focus Veskaro)" = 搜索框 ]' 'echo "  focus: $(drv focus Veskaro)"'
}

# The system-wide key, pressed while the client is in front, brings Veskaro forward
# with the box focused and its text selected: what is typed next replaces it.
case_search_hotkey_focuses_box() {
  start_search_with_client search_hotkey
  drv type Veskaro 搜索框 退换
  wait_rows 3000 1 2 售后 退换货请联系客服
  drv activate 微信
  drv wait-foreground 微信 30
  drv press Ctrl+Alt+Space
  drv wait-foreground Veskaro 30
  wait_search_focused
  drv press 7
  wait_until 3000 '[ "$(search_text)" = "\"7\"" ]' 'echo "  search box: $(search_text)"'
  expect_eq "paste status" "$(paste_status)" '""'
}

# Each keystroke shows only the rows that hold what was typed, numbered from 1.
case_search_typing_filters() {
  start_search_with_client search_typing
  drv type Veskaro 搜索框 退
  wait_rows 3000 1 2 售后 退换货请联系客服 2 3 售后 七天无理由退货
  drv type Veskaro 搜索框 换
  wait_rows 3000 1 2 售后 退换货请联系客服
  drv set-text Veskaro 搜索框 ""
  wait_rows 3000 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服 3 3 售后 七天无理由退货
}

# Enter in the box pastes the first row shown into the client, as a click would.
case_search_enter_pastes_first() {
  start_search_with_client search_enter
  local before; before=$(copy_operators_clipboard)
  drv type Veskaro 搜索框 退
  wait_rows 3000 1 2 售后 退换货请联系客服 2 3 售后 七天无理由退货
  drv press Enter
  expect_client_input_within 10000 "$(json_of 退换货请联系客服)"
  expect_eq "sent by Enter in the box" "$(client_field sent)" '[]'
  wait_clipboard_back "$before"
}

# Esc empties the box; Esc in the empty box gives the front back to the client, pasting
# nothing, and Veskaro stays.
case_search_esc_twice_gives_front_back() {
  start_search_with_client search_esc
  drv type Veskaro 搜索框 退
  wait_rows 3000 1 2 售后 退换货请联系客服 2 3 售后 七天无理由退货
  drv press Esc
  wait_until 3000 '[ "$(search_text)" = "\"\"" ]' 'echo "  search box: $(search_text)"'
  wait_rows 3000 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服 3 3 售后 七天无理由退货
  expect_eq "Veskaro in front after the first Esc" "$(drv is-foreground Veskaro)" yes
  drv press Esc
  drv wait-foreground 微信 30
  hold_until 1000 '[ "$(client_field input)" = "\"\"" ]' 'echo "  client input: $(client_field input)"'
  expect_eq "main windows" "$(drv count Veskaro)" 1
  expect_running "after Esc twice"
}

# Alt+2 pastes the second row shown.
case_search_alt_digit_pastes_row() {
  start_search_with_client search_alt_digit
  drv type Veskaro 搜索框 ""
  drv press Alt+2
  expect_client_input_within 10000 "$(json_of 退换货请联系客服)"
  expect_eq "sent by Alt+2" "$(client_field sent)" '[]'
}

# A reply pasted from the search comes first among its matches at the next search, and
# after a restart: the count is the operator's own, in %APPDATA%\Veskaro, and the shared
# table is not written.
case_search_pasted_reply_comes_first() {
  start_search_with_client search_uses
  local dir=$work/runs/search_uses table_before
  table_before=$(md5sum <"$dir/常用回复.edb")
  drv type Veskaro 搜索框 售后
  wait_rows 3000 1 2 售后 退换货请联系客服 2 3 售后 七天无理由退货
  drv press Alt+2
  expect_client_input_within 10000 "$(json_of 七天无理由退货)"
  drv set-text Veskaro 搜索框 ""
  drv type Veskaro 搜索框 售后
  wait_rows 3000 1 3 售后 七天无理由退货 2 2 售后 退换货请联系客服
  local uses
  uses=$(find "$WINEPREFIX/drive_c/users" -path '*/Veskaro/reply-uses.dat' | head -1)
  expect_eq "the use file in the operator's folder" "${uses:+found}" found
  stop_app
  expect_eq "the shared table after the paste" "$(md5sum <"$dir/常用回复.edb")" "$table_before"
  start_main_in "$dir"
  wait_main "$next_tick_ms" 'docked_beside 100 50 800 600'
  drv type Veskaro 搜索框 售后
  wait_rows 3000 1 3 售后 七天无理由退货 2 2 售后 退换货请联系客服
}

# Another program holds Ctrl+Alt+Space: the status line names it, and Veskaro runs on.
case_search_hotkey_held_elsewhere() {
  local log=$work/hold_hotkey.log holder
  "$wine" "$driver_exe" hold-hotkey Ctrl+Alt+Space 120 >"$log" 2>&1 &
  holder=$!
  echo "$holder" >>"$work/pids"
  wait_until 30000 'grep -q held "$log"' 'echo "  holder: $(cat "$log")"'
  start_main search_hotkey_held
  wait_until 5000 '[ "$(paste_status)" = "$(json_of "热键 Ctrl+Alt+Space 已被其他程序占用")" ]' \
    'echo "  paste status: $(paste_status)"'
  expect_running "with the key held elsewhere"
  # The key goes back for the cases after this one.
  kill -9 "$holder" 2>/dev/null || true
}

# Latin letters typed as keys find Chinese characters by their pinyin initials: nh finds
# 您好 in a category and in a body, the category's row first, and nothing else. Enter
# pastes that row; back in the box by the hotkey, Esc empties it and Esc again gives the
# front to the client, pasting nothing more.
case_search_pinyin_initials_typed() {
  local dir; dir=$(make_rundir search_initials)
  "$edbtool" add "$dir/常用回复.edb" 1 售前 "您好，欢迎光临本店" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 2 售后 "退换货请联系客服" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 3 您好 "欢迎光临，请问有什么可以帮您？" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 4 物流 "快递已发出，请注意查收" >/dev/null
  start_client_then_main search_initials "$dir"
  client open wxid_alice 爱丽丝
  local all=(1 1 售前 "您好，欢迎光临本店" 2 2 售后 退换货请联系客服 3 3 您好 "欢迎光临，请问有什么可以帮您？"
             4 4 物流 "快递已发出，请注意查收")
  wait_rows 1500 "${all[@]}"
  drv activate 微信
  drv wait-foreground 微信 30
  local before; before=$(copy_operators_clipboard)
  drv type Veskaro 搜索框 ""   # Veskaro in front, the box focused
  drv press N
  drv press H
  wait_until 3000 '[ "$(search_text)" = "\"nh\"" ]' 'echo "  search box: $(search_text)"'
  wait_rows 3000 1 3 您好 "欢迎光临，请问有什么可以帮您？" 2 1 售前 "您好，欢迎光临本店"
  drv press Enter
  local want; want=$(json_of "欢迎光临，请问有什么可以帮您？")
  expect_client_input_within 10000 "$want"
  expect_eq "sent by Enter in the box" "$(client_field sent)" '[]'
  wait_clipboard_back "$before"
  drv wait-foreground 微信 30
  drv press Ctrl+Alt+Space
  drv wait-foreground Veskaro 30
  wait_search_focused
  drv press Esc
  wait_until 3000 '[ "$(search_text)" = "\"\"" ]' 'echo "  search box: $(search_text)"'
  wait_rows 3000 "${all[@]}"
  expect_eq "Veskaro in front after the first Esc" "$(drv is-foreground Veskaro)" yes
  drv press Esc
  drv wait-foreground 微信 30
  hold_until 1500 '[ "$(client_field input)" = "$want" ] && [ "$(client_field sent)" = "[]" ]' \
    'echo "  client: $(client_state)"'
  expect_running "after Esc twice"
}

# A slow hand lets go of Alt 800 ms after the 2 of Alt+2: the client must get the second
# row's reply exactly (no Ctrl+Alt+V in its place, not nothing), and nothing is sent.
case_search_alt_held_after_digit() {
  start_search_with_client search_alt_held
  drv type Veskaro 搜索框 ""
  drv press-holding Alt 2 800
  expect_client_input_within 10000 "$(json_of 退换货请联系客服)" \
    'echo "  the client said: $(cat "$work/clients/search_alt_held/err"); paste status: $(paste_status)"'
  expect_eq "sent by Alt+2" "$(client_field sent)" '[]'
}

# Ctrl let go 800 ms after the Enter of Ctrl+Enter: the reply is sent, once.
case_search_ctrl_held_after_enter() {
  start_search_with_client search_ctrl_held
  drv type Veskaro 搜索框 退
  wait_rows 3000 1 2 售后 退换货请联系客服 2 3 售后 七天无理由退货
  drv press-holding Ctrl Enter 800
  wait_until 10000 '[ "$(client_field sent)" != "[]" ]' \
    'echo "  client: $(client_state)"; echo "  the client said: $(cat "$work/clients/search_ctrl_held/err")"'
  expect_eq "client's sent log" "$(client_field sent)" '["退换货请联系客服"]'
  hold_until 1500 '[ "$(client_field sent)" = "[\"退换货请联系客服\"]" ] && [ "$(client_field input)" = "\"\"" ]' \
    'echo "  client: $(client_state)"'
}

# A riched20.dll beside the program is never loaded: the note box comes from the
# system's library. Wine prefers its own riched20 to any other of that name; told to
# prefer one found on the search path, it loads as Windows does.
case_planted_riched20_not_loaded() {
  local dir; dir=$(make_rundir planted_dll)
  cp "$planted_dll" "$dir/riched20.dll"
  export WINEDLLOVERRIDES=riched20=n,b
  start_main_in "$dir"
  unset WINEDLLOVERRIDES
  drv type Veskaro 编辑框1 ab
  wait_text Veskaro 编辑框1 30 '"ab"'
  [ ! -e "$dir/planted-dll-was-loaded" ] || { echo "the planted riched20.dll was loaded"; return 1; }
}

# The real main window as the operator sees it, cut from the X screen.
take_screenshot() {
  local dir; dir=$(make_rundir screenshot)
  start_app "$dir"
  drv wait-window Veskaro 90 >/dev/null
  no_message_box_left
  local rect
  rect=$(drv window Veskaro | python3 -c 'import json,sys; x,y,w,h=json.load(sys.stdin)["rect"]; print(f"{w}x{h}+{x}+{y}")')
  mkdir -p "$(dirname "$1")"
  sleep 1   # only for the picture: let the window finish painting
  xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop "$rect" +repage "png:$1"
  stop_app
}

# A run directory whose name code page 936 cannot hold, as under a Korean user name: both
# tables still open (no message box) and the reply table's record is listed. The native
# table tool takes CP936 names only, so the directory is made under a plain name first.
case_run_directory_outside_cp936() {
  local plain dir
  plain=$(make_rundir outside_cp936)
  "$edbtool" add "$plain/常用回复.edb" 1 问候 您好 >/dev/null
  dir=$work/runs/한국사용자
  rm -rf "$dir"
  mv "$plain" "$dir"
  start_main_in "$dir"
  wait_rows 1500 1 1 问候 您好
  expect_running "with the run directory 한국사용자"
}

# 淺 is 9C 5C in CP936: its trail byte is a backslash's. The Windows table tool still puts
# the tables inside the directory, not beside it under a longer name.
case_edbtool_init_directory_ending_in_5c() {
  local parent=$work/runs/init_5c
  rm -rf "$parent"
  mkdir -p "$parent/数据淺"
  (cd "$parent" && "$wine" "$edbtool_exe" init 数据淺) >"$work/edbtool.log" 2>&1 ||
    { cat "$work/edbtool.log"; return 1; }
  local f
  for f in 用户备注.edb 用户备注.EDT 常用回复.edb 常用回复.EDT; do
    [ -f "$parent/数据淺/$f" ] || { echo "$f is not inside 数据淺"; ls -a "$parent" "$parent/数据淺"; return 1; }
  done
  expect_eq "files beside the directory" "$(ls "$parent")" 数据淺
  "$edbtool" check "$parent/数据淺/常用回复.edb" >/dev/null
}

# The table's stored record count, read from its header without a lock.
stored_count() { od -An -tu4 -j16 -N4 "$1" | tr -d ' '; }

any_running() {   # PID...
  local pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 0; done
  return 1
}

# One reply table shared as on a file share, by two lock implementations: two native table
# tools (open-file-description locks) and two Windows ones under Wine (LockFile, which
# Wine's server turns into POSIX locks on the same file) each import 500 replies into it
# at once, while a native tool lists it over and over. Afterwards every reply is there
# once with a serial of its own and the table checks clean; every listing showed the
# table as stored (no torn record), or stopped with the lock failure.
case_shared_table_four_writers() {
  [ -x "$edbtool" ] || { echo "no native table tool at $edbtool (scripts/e2e builds it in build/)"; return 1; }
  local dir=$work/runs/shared_table table writer pid code began started native_at
  rm -rf "$dir"; mkdir -p "$dir/listings"
  "$edbtool" init "$dir" >/dev/null
  table=$dir/常用回复.edb
  python3 "$root/tests/e2e/shared_table.py" csv "$dir" wine1 wine2 native1 native2
  started=$(now_ms)
  local writers=()
  # The Windows tools first: Wine takes a second or so to start a program.
  for writer in wine1 wine2; do
    (cd "$dir" && exec "$wine" "$edbtool_exe" import-replies 常用回复.edb "$writer.csv") \
      >"$dir/$writer.log" 2>&1 &
    writers+=($!); echo $! >>"$work/pids"
  done
  # The native tools and the lister join once the Windows tools are adding, so that the
  # native locks meet theirs.
  wait_until 30000 '(( $(stored_count "$table") >= 50 ))' 'cat "$dir"/wine*.log'
  native_at=$(stored_count "$table")
  for writer in native1 native2; do
    "$edbtool" import-replies "$table" "$dir/$writer.csv" >"$dir/$writer.log" 2>&1 &
    writers+=($!); echo $! >>"$work/pids"
  done
  (
    k=0
    while [ ! -e "$dir/writers-done" ]; do
      k=$((k + 1)) code=0 began=$(now_ms)
      "$edbtool" dump "$table" >"$dir/listings/$k.out" 2>"$dir/listings/$k.err" || code=$?
      echo "$k $code $began" >>"$dir/listings/index"
      sleep 0.05
    done
  ) &
  local lister=$!
  echo $lister >>"$work/pids"

  wait_until 60000 '! any_running "${writers[@]}"'
  local failed=0
  for pid in "${writers[@]}"; do
    code=0; wait "$pid" || code=$?
    ((code == 0)) || failed=1
  done
  now_ms >"$dir/writers-done"
  report "writers took $(( $(now_ms) - started )) ms; the native ones started at $native_at records"
  wait "$lister"
  if ((failed)); then
    for writer in wine1 wine2 native1 native2; do echo "$writer:"; cat "$dir/$writer.log"; done
    return 1
  fi
  # The native tools started while the Windows ones were still adding.
  ((native_at < 1000)) || { echo "the Windows tools had finished before the native ones started"; return 1; }
  expect_eq "check" "$("$edbtool" check "$table")" ok
  "$edbtool" dump "$table" >"$dir/final.jsonl"
  local summary
  summary=$(python3 "$root/tests/e2e/shared_table.py" check "$dir" wine1 wine2 native1 native2) ||
    { echo "$summary"; return 1; }
  report "$summary"
}

# 导入回复… from the main window's system menu: the real file-open dialog, answered from
# outside, imports a spreadsheet's CSV as edbtool does (a reply stored already is
# skipped, a quoted comma kept); the box says so and the list is filled again.
case_import_replies_from_system_menu() {
  local dir csv
  dir=$(make_rundir import_replies)
  "$edbtool" add "$dir/常用回复.edb" 1 问候 您好 >/dev/null
  csv=$work/import_replies.csv
  printf '\xef\xbb\xbf分类,正文\r\n问候,您好\r\n售后,"退货，七天内,包邮"\r\n' >"$csv"
  start_main_in "$dir"
  wait_rows 1500 1 1 问候 您好
  # 导入回复… stands three items before 设置…, the last.
  local how; how=$(drv system-menu-last Veskaro 3)
  report "import_replies_from_system_menu: 导入回复… chosen by $how"
  drv answer-file-dialog Veskaro 30 "$(windows_path "$csv")" >/dev/null
  expect_message_box 提示 "已导入 1 条，跳过 1 条"
  wait_rows 5000 1 1 问候 您好 2 2 售后 "退货，七天内,包邮"
}

# The operator's settings file in the prefix, wherever Wine keeps %APPDATA%.
operators_settings() { find "$WINEPREFIX/drive_c/users" -path '*/Veskaro/Veskaro.ini' 2>/dev/null; }

# 设置… from the main window's system menu, as the keyboard opens it: a name and a key
# typed and saved with Enter are in the operator's Veskaro.ini (UTF-8 with a BOM, CRLF)
# and count at once, without a restart: the next paste of {客服} gives the name, the new
# key calls the search box up and the old one no longer does.
case_settings_window_applies_at_once() {
  local ini
  ini=$(operators_settings); [ -z "$ini" ] || rm -f "$ini"
  # The file would change the name and the key of the cases after this one.
  trap 'ini=$(operators_settings); [ -z "$ini" ] || rm -f "$ini"' EXIT
  local dir; dir=$(make_rundir settings_window)
  "$edbtool" add "$dir/常用回复.edb" 1 问候 "您好，我是{客服}" >/dev/null
  start_client_then_main settings_window "$dir"
  client open wxid_alice 爱丽丝
  wait_rows 1500 1 1 问候 "您好，我是{客服}"
  local how; how=$(drv system-menu-last Veskaro)
  report "settings_window_applies_at_once: 设置… chosen by $how"
  drv wait-window 设置 30 >/dev/null
  expect_eq "the key shown" "$(drv text 设置 热键框)" '"Ctrl+Alt+Space"'
  expect_eq "the name shown" "$(drv text 设置 客服框)" '""'
  drv type 设置 客服框 小王
  drv set-text 设置 热键框 ""
  drv type 设置 热键框 Ctrl+Alt+K
  drv key 设置 热键框 Enter
  drv wait-gone 设置 30
  ini=$(operators_settings)
  [ -n "$ini" ] || { echo "no Veskaro.ini under the prefix's users"; return 1; }
  expect_eq "Veskaro.ini" "$(od -An -c "$ini" | tr -s ' \n' ' ')" \
    "$(printf '\xef\xbb\xbf客服=小王\r\n热键=Ctrl+Alt+K\r\n' | od -An -c | tr -s ' \n' ' ')"
  drv click-row Veskaro 超级列表框1 0
  expect_client_input_within 10000 "$(json_of 您好，我是小王)"
  drv activate 微信
  drv wait-foreground 微信 30
  drv press Ctrl+Alt+Space
  hold_until 1500 '[ "$(drv is-foreground Veskaro)" = no ]' 'echo "  the old key brought Veskaro forward"'
  drv press Ctrl+Alt+K
  drv wait-foreground Veskaro 30
  wait_search_focused
  expect_eq "paste status" "$(paste_status)" '""'
}

# The operator's copy of the reply table in the prefix, wherever Wine keeps %APPDATA%.
operators_reply_copy() {
  find "$WINEPREFIX/drive_c/users" -path '*/Veskaro/常用回复副本.dat' 2>/dev/null
}

# The reply table away, as on a share that cannot be reached: Veskaro started with the
# tables moved aside shows the copy its last run kept, read-only, says since when in
# 粘贴状态 and pastes from it; the tables put back, 刷新 shows them without a restart and
# the red line goes. (The picture of the window on the copy is kept in the work folder.)
case_reply_table_away_copy_pastes() {
  local copy; copy=$(operators_reply_copy); [ -z "$copy" ] || rm -f "$copy"
  trap 'copy=$(operators_reply_copy); [ -z "$copy" ] || rm -f "$copy"' EXIT
  local dir; dir=$(make_rundir reply_table_away)
  "$edbtool" add "$dir/常用回复.edb" 1 问候 "$greeting" >/dev/null
  "$edbtool" add "$dir/常用回复.edb" 2 售后 退换货请联系客服 >/dev/null
  start_main_in "$dir"
  wait_rows 1500 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服
  wait_until 3000 '[ -n "$(operators_reply_copy)" ]' 'echo "  no copy in the operator'"'"'s folder"'
  stop_app

  mkdir -p "$dir/away"
  mv "$dir/常用回复.edb" "$dir/常用回复.EDT" "$dir/away/"
  "$edbtool" add "$dir/away/常用回复.edb" 3 新的 新加的回复 >/dev/null
  start_client_then_main reply_table_away "$dir"
  client open wxid_alice 爱丽丝
  wait_rows 1500 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服
  local status; status=$(paste_status)
  [[ $status =~ ^\"共享回复离线：只读副本\ [0-9]+月[0-9]+日\ [0-9][0-9]:[0-9][0-9]\"$ ]] ||
    { echo "paste status on the copy: $status"; return 1; }
  sleep 1   # only for the picture: let the window finish painting
  local rect
  rect=$(drv window "$main" | python3 -c 'import json,sys; x,y,w,h=json.load(sys.stdin)["rect"]; print(f"{w}x{h}+{x}+{y}")')
  xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop "$rect" +repage "png:$work/reply_table_away.png"

  drv click-row "$main" 超级列表框1 1
  expect_client_input_within 5000 "$(json_of 退换货请联系客服)"
  expect_eq "paste status after the paste" "$(paste_status)" "$status"
  drv click "$main" 按钮2
  expect_message_box 提示 共享的常用回复暂时无法打开，不能修改
  expect_eq "reply editors opened on the copy" "$(drv count 常用回复)" 0

  mv "$dir/away/常用回复.edb" "$dir/away/常用回复.EDT" "$dir/"
  drv click "$main" 按钮1
  wait_rows 3000 1 1 问候 "$greeting" 2 2 售后 退换货请联系客服 3 3 新的 新加的回复
  wait_until 1500 '[ "$(paste_status)" = "\"\"" ]' 'echo "  paste status: $(paste_status)"'
  drv click "$main" 按钮2
  drv wait-window 常用回复 30 >/dev/null
}
