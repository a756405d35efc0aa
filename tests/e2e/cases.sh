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
       editor_esc_and_reopen)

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
