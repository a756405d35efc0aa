#!/usr/bin/env python3
"""Compares what the driver saw of one window with the expected table.

usage: check_window.py EXPECTED.tsv CAPTION WINDOW.json CONTROLS.jsonl
Prints one line per difference and exits 1 when there is any.
"""
import json
import sys

KIND_CLASSES = {
    "button": {"button"},
    "edit": {"edit"},
    "richedit": {"richedit20w", "richedit20a", "richedit"},
    "combo": {"combobox"},
    "list": {"syslistview32"},
}


def load_expected(path, caption):
    window, controls = None, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            cols += [""] * (11 - len(cols))
            row = dict(zip(["window", "name", "kind", "left", "top", "width", "height",
                            "visible", "enabled", "text", "checks"], cols))
            if row["window"] != caption:
                continue
            if row["kind"] == "window":
                window = row
            else:
                controls.append(row)
    if window is None:
        sys.exit(f"no window {caption} in {path}")
    return window, controls


def masked(value, mask):
    return int(value, 16) & int(mask, 16)


def check_extra(where, checks, seen, errors):
    """The space-separated checks of the last column against one JSON object; a cue
    check comes last and takes the rest of the column, spaces and all."""
    if checks.startswith("cue="):
        checks = " " + checks
    checks, has_cue, cue = checks.partition(" cue=")
    if has_cue and seen.get("cue") != cue:
        errors.append(f"{where}: cue banner {seen.get('cue')!r}, expected {cue!r}")
    for check in checks.split():
        key, _, want = check.partition("=")
        if "&" in key:
            field, mask = key.split("&")
            source = {"style": "style", "ex": "exstyle", "lvex": "lvexstyle"}[field]
            if source not in seen:
                errors.append(f"{where}: no {source} reported")
                continue
            got = masked(seen[source], mask)
            if got != int(want, 16):
                errors.append(f"{where}: {source} & {mask} is {got:#x}, expected {want}")
        elif key == "limit":
            if seen.get("limit") != int(want):
                errors.append(f"{where}: typing limit {seen.get('limit')}, expected {want}")
        elif key == "rows":
            if seen.get("rows") != int(want):
                errors.append(f"{where}: {seen.get('rows')} rows, expected {want}")
        elif key == "cursel":
            if seen.get("cursel") != int(want):
                errors.append(f"{where}: selection {seen.get('cursel')}, expected {want}")
        elif key == "entries":
            want_list = want.split("|")
            if seen.get("entries") != want_list:
                errors.append(f"{where}: entries {seen.get('entries')}, expected {want_list}")
        elif key == "dropheight":
            if seen.get("created_height") != int(want):
                errors.append(f"{where}: created {seen.get('created_height')} high with its list, expected {want}")
        elif key == "columns":
            want_cols = [dict(zip(["text", "width", "align"], c.split(":"))) for c in want.split("|")]
            for c in want_cols:
                c["width"] = int(c["width"])
            if seen.get("columns") != want_cols:
                errors.append(f"{where}: columns {seen.get('columns')}, expected {want_cols}")
        elif key == "menubar":
            # Outer minus client height is the frame alone when no menu bar is shown.
            frame_h = seen["rect"][3] - seen["client"][3]
            has_bar = frame_h != seen["frame_without_menu"][1]
            if has_bar != (want == "true"):
                errors.append(f"{where}: menu bar shown is {has_bar}, expected {want}")
        elif key == "owner":
            if (int(seen["owner"], 16) != 0) != (want != "0"):
                errors.append(f"{where}: owner {seen['owner']}, expected {want}")
        else:
            if key not in seen:
                errors.append(f"{where}: no {key} reported")
            elif seen[key] != (want == "true"):
                errors.append(f"{where}: {key} is {seen[key]}, expected {want}")


def centred(pos, size, screen_from, screen_size):
    # Either the whole screen or the work area, and either rounding.
    return abs(pos - (screen_from + (screen_size - size) / 2)) <= 1


def main():
    expected_path, caption, window_path, controls_path = sys.argv[1:5]
    want_window, want_controls = load_expected(expected_path, caption)
    with open(window_path, encoding="utf-8") as f:
        window = json.loads(f.read())
    with open(controls_path, encoding="utf-8") as f:
        seen = [json.loads(line) for line in f if line.strip()]
    errors = []

    # The window itself.
    x, y, w, h = window["rect"]
    if window["caption"] != want_window["text"]:
        errors.append(f"window caption {window['caption']!r}, expected {want_window['text']!r}")
    if (w, h) != (int(want_window["width"]), int(want_window["height"])):
        errors.append(f"window outer size {w}x{h}, expected {want_window['width']}x{want_window['height']}")
    sw, sh = window["screen"]
    wx, wy, ww, wh = window["workarea"]
    if want_window["left"] == "centre" and not (centred(x, w, 0, sw) or centred(x, w, wx, ww)):
        errors.append(f"window left {x} is not centred on a {sw} wide screen")
    if want_window["top"] == "centre" and not (centred(y, h, 0, sh) or centred(y, h, wy, wh)):
        errors.append(f"window top {y} is not centred on a {sh} high screen")
    check_extra("window", want_window["checks"], window, errors)

    # The controls.
    by_name = {}
    for c in seen:
        if not c["name"]:
            errors.append(f"child window without a VeskaroName: class {c['class']}, rect {c['rect']}, text {c['text']!r}")
            continue
        if c["name"] in by_name:
            errors.append(f"two child windows named {c['name']}")
        by_name[c["name"]] = c
    known = {r["name"] for r in want_controls}
    for name in by_name:
        if name not in known:
            errors.append(f"unexpected control {name}")

    order = []
    for want in want_controls:
        name, where = want["name"], f"{caption}/{want['name']}"
        got = by_name.get(name)
        if want["kind"] == "timer":
            if got is not None and got["visible"]:
                errors.append(f"{where}: the timer is a visible window")
            continue
        if got is None:
            errors.append(f"{where}: missing")
            continue
        order.append(name)
        classes = KIND_CLASSES.get(want["kind"])
        if classes and got["class"].lower() not in classes:
            errors.append(f"{where}: class {got['class']}, expected one of {sorted(classes)}")
        for i, key in enumerate(["left", "top", "width", "height"]):
            if want[key] != "*" and got["rect"][i] != int(want[key]):
                errors.append(f"{where}: {key} {got['rect'][i]}, expected {want[key]}")
        for key in ["visible", "enabled"]:
            if want[key] != "*" and got[key] != (want[key] == "1"):
                errors.append(f"{where}: {key} is {got[key]}, expected {want[key] == '1'}")
        if got["text"] != want["text"]:
            errors.append(f"{where}: text {got['text']!r}, expected {want['text']!r}")
        check_extra(where, want["checks"], got, errors)

    # Stacking order: the named controls, top first, as the form stores them.
    seen_order = [c["name"] for c in seen if c["name"] in order]
    if seen_order != order:
        errors.append(f"{caption}: stacking order {seen_order}, expected {order}")

    for e in errors:
        print(e)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
