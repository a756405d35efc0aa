#!/usr/bin/env python3
"""Prints the figures bench/compare.sh collected side by side: before | after | anchor.

Usage: compare_figures.py DIR, where DIR holds {before,after}-share.json and -scan.json
(Google Benchmark JSON) and {before,after}-proc.txt (bench/processes.sh output).
"""
import json
import sys
from pathlib import Path


def load_bench(path):
    """Runs by name; for repeated runs the median aggregate, under the run's name."""
    doc = json.loads(path.read_text())
    runs = {}
    for b in doc.get("benchmarks", []):
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
            name = b["run_name"]
        else:
            name = b["name"]
        runs[name.removesuffix("/manual_time")] = b
    return runs, doc.get("context", {})


def load_proc(path):
    figures = {}
    for line in path.read_text().splitlines():
        parts = line.split()
        if len(parts) >= 2:
            figures[parts[0]] = float(parts[1])
    return figures


def fmt(value, digits):
    if value is None:
        return "-"
    # A few calls over many records would read as 0.00.
    if 0 < abs(value) < 0.1:
        return f"{value:.2g}"
    return f"{value:.{digits}f}"


def row(label, unit, before, after, anchor=None, anchor_note="", digits=1):
    print(f"  {label:<34} {unit:<10} {fmt(before, digits):>11} {fmt(after, digits):>11}"
          f" {fmt(anchor, digits) if anchor is not None else '':>11} {anchor_note}")


def ratio(a, b):
    return None if a is None or not b else a / b


def time_ms(run):
    if run is None or run.get("error_occurred"):
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run.get("time_unit", "ns")]
    return run["real_time"] * scale


def counter(run, key):
    return None if run is None or run.get("error_occurred") else run.get(key)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: compare_figures.py DIR")
    d = Path(sys.argv[1])
    share = {s: load_bench(d / f"{s}-share.json") for s in ("before", "after")}
    scan = {s: load_bench(d / f"{s}-scan.json")[0] for s in ("before", "after")}
    proc = {s: load_proc(d / f"{s}-proc.txt") for s in ("before", "after")}

    print(f"  {'':<34} {'':<10} {'before':>11} {'after':>11} {'anchor':>11}")
    delay = share["after"][1].get("share_round_trip_us", "?")
    print(f"On a share, {delay} us a file call (share_bench, one run; trips ms: calls x delay)")
    names = list(dict.fromkeys(list(share["before"][0]) + list(share["after"][0])))
    for name in names:
        b, a = share["before"][0].get(name), share["after"][0].get(name)
        label = name.removeprefix("BM_Share/")
        row(label, "ms", time_ms(b), time_ms(a))
        row("", "trips ms", counter(b, "trips_ms"), counter(a, "trips_ms"))
        per_record = "calls/rec" in (b or {}) or "calls/rec" in (a or {})
        key = "calls/rec" if per_record else "calls"
        row("", key, counter(b, key), counter(a, key), digits=2 if per_record else 0)

    print(f"Whole pass over 20000 replies, in process, no delay (tables_bench, median)")
    sq_b = scan["before"].get("BM_ReplyScan/Sqlite/20000")
    sq_a = scan["after"].get("BM_ReplyScan/Sqlite/20000")
    tb, ta = scan["before"].get("BM_ReplyScan/Tables/20000"), scan["after"].get("BM_ReplyScan/Tables/20000")
    row("layer walk", "ms", time_ms(tb), time_ms(ta), time_ms(sq_a), "SQLite SELECT")
    row("", "x SQLite", ratio(time_ms(tb), time_ms(sq_b)), ratio(time_ms(ta), time_ms(sq_a)))
    row("", "calls/rec", counter(tb, "calls/rec"), counter(ta, "calls/rec"), digits=2)
    row("SQLite (same run)", "ms", time_ms(sq_b), time_ms(sq_a))

    print("Whole processes (bench/processes.sh, median)")
    pb, pa = proc["before"], proc["after"]
    row("edbtool export-replies 20000", "ms", pb.get("export_ms"), pa.get("export_ms"),
        pa.get("sqlite_export_ms"), "sqlite3 -csv")
    row("", "x sqlite3", ratio(pb.get("export_ms"), pb.get("sqlite_export_ms")),
        ratio(pa.get("export_ms"), pa.get("sqlite_export_ms")))
    row("", "calls/rec", pb.get("export_file_calls_per_rec"), pa.get("export_file_calls_per_rec"),
        pa.get("sqlite_export_file_calls_per_rec"), "strace, sqlite3", digits=2)
    row("edbtool find, last of 100000", "ms", pb.get("find_ms"), pa.get("find_ms"),
        pa.get("sqlite_find_ms"), "sqlite3 scan")
    row("", "x sqlite3", ratio(pb.get("find_ms"), pb.get("sqlite_find_ms")),
        ratio(pa.get("find_ms"), pa.get("sqlite_find_ms")))
    row("", "calls/rec", pb.get("find_file_calls_per_rec"), pa.get("find_file_calls_per_rec"),
        digits=2)
    row("sqlite3 (same run)", "export ms", pb.get("sqlite_export_ms"), pa.get("sqlite_export_ms"))
    row("", "find ms", pb.get("sqlite_find_ms"), pa.get("sqlite_find_ms"))


if __name__ == "__main__":
    main()
