#!/usr/bin/env python3
"""Writes sample.edb and sample.EDT into a directory, straight from the table file layout,
with one field of every kind and memo chains that do not run in block order.
edbtool's dump of it is compared with lines written out by hand in EdbToolDumpTest.cpp."""

import struct
import sys
from pathlib import Path

VERSION = 0x10000

# (name, kind code, offset, width) in field order. "B" matches "b" without regard to case
# and must still read its own bytes.
FIELDS = [
    (b"b", 1, 4, 1),
    (b"s", 2, 5, 2),
    (b"i", 3, 7, 4),
    (b"l", 4, 11, 8),
    (b"f", 5, 19, 4),
    (b"d", 6, 23, 8),
    (b"ok", 7, 31, 1),
    (b"when", 8, 32, 8),
    (b"fp", 9, 40, 4),
    ("名字".encode("gbk"), 10, 44, 6),
    (b"raw", 11, 50, 4),
    (b"note", 12, 54, 4),
    (b"B", 3, 58, 4),
]
RECORD_SIZE = 64  # two bytes past the last field that nothing reads


def record(serial, values):
    rec = bytearray(b"\xee" * RECORD_SIZE)
    struct.pack_into("<i", rec, 0, serial)
    formats = {1: "<B", 2: "<h", 3: "<i", 4: "<q", 5: "<f", 6: "<d", 7: "<B", 8: "<d",
               9: "<I", 11: "<i", 12: "<i"}
    for (name, kind, offset, width), value in zip(FIELDS, values):
        if kind == 10:
            rec[offset:offset + width] = value.ljust(width, b"\0")
        else:
            struct.pack_into(formats[kind], rec, offset, value)
    return bytes(rec)


def block(prev, nxt, data):
    assert len(data) <= 500
    return struct.pack("<iii", prev, nxt, len(data)) + data.ljust(500, b"\0")


def main():
    out = Path(sys.argv[1])
    zhong = "中".encode("gbk")
    note = b"A" * 499 + zhong + b"B" * 99  # 600 bytes; 中 straddles the two blocks

    records = [
        record(1, [200, -2, -123456, 9007199254740993, 0.1, 0.1, 1, 45000.25, 4294967295,
                   "中文ab".encode("gbk"), 1, 4, -1]),
        record(-2, [0, 0, 0, -1, float("nan"), float("inf"), 2, -1e9, 0,
                    b'a"\\\t\x01\xff', 0, 0, 0]),
        record(3, [255, 32767, 0, 0, 3.4028234663852886e38, 5e-324, 0, 2958465.5, 1,
                   b"x\0yzzz", 6, 5, 2147483647]),
    ]

    header = bytearray(112)
    header[0:4] = b"WEDB"
    struct.pack_into("<iiii", header, 4, VERSION, 0, 0, len(records))
    struct.pack_into("<ii", header, 20, 4, RECORD_SIZE)  # nextSerial, recordSize
    table = bytes(header) + struct.pack("<i", len(FIELDS))
    for name, kind, offset, width in FIELDS:
        table += name.ljust(20, b"\0") + struct.pack("<iii", kind, offset, width) + bytes(40)
    table += b"".join(records)

    blocks = [
        None,  # the header block, below
        block(0, 0, bytes([0x00, 0x01, 0xFE, 0xFF])),  # 1: record 0's raw
        block(4, 0, note[500:]),                       # 2: second block of record 0's note
        block(0, 0, b""),                              # 3: free
        block(0, 2, note[:500]),                       # 4: first block of record 0's note
        block(0, 0, b"ab\0cd"),                        # 5: record 2's note
        block(0, 0, b"\0\0"),                          # 6: record 2's raw
    ]
    memo_header = bytearray(512)
    memo_header[0:4] = b"WEDT"
    struct.pack_into("<i", memo_header, 4, VERSION)
    struct.pack_into("<iii", memo_header, 16, len(blocks), 1, 3)  # blockCount, free count, head
    blocks[0] = bytes(memo_header)

    (out / "sample.edb").write_bytes(table)
    (out / "sample.EDT").write_bytes(b"".join(blocks))


if __name__ == "__main__":
    main()
