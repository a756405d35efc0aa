#!/usr/bin/env python3
"""The replies and the checks of the shared_table_four_writers case.

usage: shared_table.py csv DIR WRITER...
         writes DIR/WRITER.csv for each writer: 500 replies, category 写手WRITER, bodies
         that name the writer and the row, of 10 to 1109 characters (one to five memo
         blocks in CP936)
       shared_table.py check DIR WRITER...
         checks DIR/final.jsonl (edbtool dump after the writers), the listings taken
         meanwhile (DIR/listings/K.out, K.err and the index "K EXIT_CODE BEGAN_MS" a
         line; DIR/writers-done holds the time the writers were done), and prints one
         summary line; exit 1 and the faults found otherwise

Every listing must have succeeded, or failed with exit 1 and the lock failure on stderr
(another writer's open holds the whole file for a moment, which a record read in the
middle of a listing does not wait out); at least one must have begun while the writers
were adding. What a listing printed, failed or not, must
be the first records of the final table exactly as stored there: a torn or half-written
record differs from the final one. Successful listings never shrink.
"""
import csv
import io
import json
import os
import sys

REPLIES = 500
LOCK_FAILURE = "error -13: 加锁文件失败"


def replies(writer):
    for row in range(REPLIES):
        length = 10 + (row * 37) % 1100
        yield f"写手{writer}", f"{writer}-{row:03d} " + ("回复" * length)[:length]


def write_csvs(folder, writers):
    for writer in writers:
        text = io.StringIO()
        out = csv.writer(text, lineterminator="\r\n")
        out.writerow(["分类", "正文"])
        out.writerows(replies(writer))
        with open(os.path.join(folder, f"{writer}.csv"), "w", encoding="utf-8", newline="") as f:
            f.write(text.getvalue())


def check(folder, writers):
    faults = []
    final = open(os.path.join(folder, "final.jsonl"), encoding="utf-8").read().splitlines()
    records = [json.loads(line) for line in final]
    expected = {writer: list(replies(writer)) for writer in writers}
    total = sum(len(v) for v in expected.values())
    if len(records) != total:
        faults.append(f"the table holds {len(records)} records, expected {total}")
    serials = [r["serial"] for r in records]
    if len(set(serials)) != len(serials):
        faults.append(f"{len(serials) - len(set(serials))} serials occur more than once")
    if any(s <= 0 for s in serials):
        faults.append("a record is marked deleted")
    # Each writer's replies, once each and in its file's order, with rising numbers.
    by_writer = {writer: [] for writer in writers}
    for r in records:
        number, category, body = r["values"]
        writer = category[len("写手"):]
        if writer not in by_writer:
            faults.append(f"record {r['index']}: category {category!r} of no writer")
            continue
        by_writer[writer].append((number, category, body))
    for writer, got in by_writer.items():
        if [(c, b) for _, c, b in got] != expected[writer]:
            faults.append(f"{writer}: its replies are not each there once, in order")
        numbers = [n for n, _, _ in got]
        if any(a >= b for a, b in zip(numbers, numbers[1:])):
            faults.append(f"{writer}: its numbers do not rise")

    # Whose record follows whose: how often the table switches between the native
    # writers and the Windows ones.
    kinds = ["wine" if r["values"][1].startswith("写手wine") else "native" for r in records]
    switches = sum(1 for a, b in zip(kinds, kinds[1:]) if a != b)

    listings = [line.split() for line in open(os.path.join(folder, "listings", "index"))]
    done_ms = int(open(os.path.join(folder, "writers-done")).read())
    during = sum(1 for _, _, began in listings if int(began) < done_ms)
    ok = locked = 0
    counts = []
    for k, code, _ in listings:
        out = open(os.path.join(folder, "listings", f"{k}.out"), encoding="utf-8").read()
        err = open(os.path.join(folder, "listings", f"{k}.err"), encoding="utf-8").read()
        lines = out.splitlines()
        if code == "0" and err == "":
            ok += 1
            counts.append(len(lines))
        elif code == "1" and err.splitlines()[:1] == [LOCK_FAILURE]:
            locked += 1
        else:
            faults.append(f"listing {k}: exit {code}, stderr {err!r}")
        if len(lines) > len(final) or lines != final[: len(lines)]:
            bad = next((i for i, (a, b) in enumerate(zip(lines, final)) if a != b), len(final))
            shown = lines[bad][:200] if bad < len(lines) else "(none)"
            faults.append(f"listing {k}: record {bad} is not the stored one: {shown}")
    if any(a > b for a, b in zip(counts, counts[1:])):
        faults.append(f"the listed counts went down: {counts}")
    if not during:
        faults.append("no listing began while the writers were adding")

    for fault in faults:
        print(fault)
    seen = sorted(set(counts))
    print(f"{len(records)} records; listings: {ok} whole, {locked} stopped by a lock, "
          f"{during} begun while the writers were adding; "
          f"counts listed {seen[0] if seen else '-'}..{seen[-1] if seen else '-'} "
          f"({len([c for c in counts if 0 < c < total])} in between); "
          f"{switches} switches between native and Wine writers")
    return not faults


if __name__ == "__main__":
    command, folder, writers = sys.argv[1], sys.argv[2], sys.argv[3:]
    if command == "csv":
        write_csvs(folder, writers)
    elif command == "check":
        sys.exit(0 if check(folder, writers) else 1)
    else:
        sys.exit(f"unknown command {command}")
