#!/usr/bin/env python3
"""Prints what docking and the conversation tracker show in the main window as shell
assignments, for the cases to eval.

usage: main_state.py WINDOW_JSON CONTROLS_JSONL   (the driver's window and controls output)

win_left, win_top, win_width, win_height: the main window's outer rectangle on the screen;
list_top, list_height: 超级列表框1, label2_top: 标签2, in the main window's client area
(the driver reports controls there); wxid, nickname: the captions of 微信用户WXID and
微信用户昵称; note_text, note_enabled: 编辑框1; note_status: 便签状态; label2_text: 标签2;
main_summary: all of them on one line.
"""
import json
import shlex
import sys

window = json.loads(sys.argv[1])
controls = {c["name"]: c for c in map(json.loads, sys.argv[2].splitlines())}
left, top, width, height = window["rect"]
_, list_top, _, list_height = controls["超级列表框1"]["rect"]
values = {
    "win_left": left,
    "win_top": top,
    "win_width": width,
    "win_height": height,
    "list_top": list_top,
    "list_height": list_height,
    "label2_top": controls["标签2"]["rect"][1],
    "wxid": controls["微信用户WXID"]["text"],
    "nickname": controls["微信用户昵称"]["text"],
    "note_text": controls["编辑框1"]["text"],
    "note_enabled": "true" if controls["编辑框1"]["enabled"] else "false",
    "note_status": controls["便签状态"]["text"],
    "label2_text": controls["标签2"]["text"],
}
values["main_summary"] = " ".join(f"{k}={v!r}" for k, v in values.items())
for name, value in values.items():
    print(f"{name}={shlex.quote(str(value))}")
