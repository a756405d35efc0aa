#!/usr/bin/env python3
"""Writes the seed corpus of table_fuzz into fuzz/corpus/.

Each seed is one fuzz input: a 4-byte little-endian table-file length, 4 bytes of knobs
that steer the values the target writes, the table file, then the memo file. Knobs whose
top byte is below 32 make the target arm a disk fault.
Run it from anywhere: python3 fuzz/make_seeds.py
"""

import os
import struct

VERSION = 0x10000
BLOCK = 512
BLOCK_DATA = 500

KIND_WIDTH = {1: 1, 2: 2, 3: 4, 4: 8, 5: 4, 6: 8, 7: 1, 8: 8, 9: 4, 11: 4, 12: 4}


def i32(v):
    return struct.pack("<i", v)


def name_bytes(name):
    raw = name.encode("cp936")
    assert len(raw) <= 16
    return raw.ljust(20, b"\0")


class Table:
    """A table file laid out field after field from offset 4."""

    def __init__(self, fields):
        # fields: (name, kind, text width or 0)
        self.fields = []
        offset = 4
        for name, kind, width in fields:
            stored = width if kind == 10 else KIND_WIDTH[kind]
            self.fields.append((name, kind, offset, stored, width))
            offset += stored
        self.record_size = offset
        self.records = []
        self.next_serial = 1

    def add(self, values, serial=None):
        """values: one bytes object per field, already encoded to the field's width."""
        record = bytearray(self.record_size)
        if serial is None:
            serial = self.next_serial
            self.next_serial += 1
        record[0:4] = i32(serial)
        for (name, kind, offset, stored, _), value in zip(self.fields, values):
            assert len(value) <= stored
            record[offset:offset + len(value)] = value
        self.records.append(bytes(record))

    def build(self, count=None, next_serial=None, tail=b""):
        head = bytearray(112)
        head[0:4] = b"WEDB"
        head[4:8] = i32(VERSION)
        head[16:20] = i32(len(self.records) if count is None else count)
        head[20:24] = i32(self.next_serial if next_serial is None else next_serial)
        head[24:28] = i32(self.record_size)
        out = bytes(head) + i32(len(self.fields))
        for name, kind, offset, stored, width in self.fields:
            desc = name_bytes(name) + i32(kind) + i32(offset)
            desc += i32(width if kind == 10 else stored) + bytes(40)
            out += desc
        return out + b"".join(self.records) + tail


class Memo:
    """A memo file: block 0 is the header, chains and a free list after it."""

    def __init__(self):
        self.blocks = {}
        self.count = 1
        self.free_head = 0
        self.free_count = 0

    def chain(self, data):
        """Appends a chain holding data and returns its first block (0 when empty)."""
        if not data:
            return 0
        pieces = [data[i:i + BLOCK_DATA] for i in range(0, len(data), BLOCK_DATA)]
        numbers = list(range(self.count, self.count + len(pieces)))
        self.count += len(pieces)
        for i, piece in enumerate(pieces):
            prev = numbers[i - 1] if i else 0
            nxt = numbers[i + 1] if i + 1 < len(pieces) else 0
            self.put(numbers[i], prev, nxt, piece)
        return numbers[0]

    def free(self, n):
        """Appends n free blocks in front of the free list."""
        for _ in range(n):
            number = self.count
            self.count += 1
            self.put(number, 0, self.free_head, b"")
            if self.free_head:
                old = bytearray(self.blocks[self.free_head])
                old[0:4] = i32(number)
                self.blocks[self.free_head] = bytes(old)
            self.free_head = number
            self.free_count += 1

    def put(self, number, prev, nxt, data):
        self.blocks[number] = (i32(prev) + i32(nxt) + i32(len(data)) +
                               data.ljust(BLOCK_DATA, b"\0"))

    def build(self):
        head = bytearray(BLOCK)
        head[0:4] = b"WEDT"
        head[4:8] = i32(VERSION)
        head[16:20] = i32(self.count)
        head[20:24] = i32(self.free_count)
        head[24:28] = i32(self.free_head)
        out = bytes(head)
        for n in range(1, self.count):
            out += self.blocks[n]
        return out


def text(s, width):
    raw = s.encode("cp936")[:width]
    return raw + b"\0" if len(raw) < width else raw


def seed(table_bytes, memo_bytes, knobs):
    return struct.pack("<II", len(table_bytes), knobs) + table_bytes + memo_bytes


def note_table(knobs=0x71020304):
    """The contact-note table: a WXID text and a memo note, one note over two blocks."""
    t = Table([("用户WXID", 10, 40), ("便签", 12, 0)])
    m = Memo()
    t.add([text("wxid_alpha01", 40), i32(m.chain("常客，周五发货".encode("cp936")))])
    long_note = ("长备注" * 120).encode("cp936")  # 720 bytes: two blocks
    t.add([text("wxid_beta02", 40), i32(m.chain(long_note))])
    t.add([text("wxid_gamma03", 40), i32(0)])
    m.free(1)
    return seed(t.build(), m.build(), knobs)


def reply_table():
    """The reply table: a double number, a category text, a body memo; one deleted."""
    t = Table([("编号", 6, 0), ("分类", 10, 20), ("正文", 12, 0)])
    m = Memo()
    greeting = "您好，请问有什么可以帮您？".encode("cp936")
    t.add([struct.pack("<d", 1.0), text("问候", 20), i32(m.chain(greeting))])
    t.add([struct.pack("<d", 2.0), text("售后", 20), i32(m.chain(b"x" * 1000))])
    noted = "已为您登记".encode("cp936")
    t.add([struct.pack("<d", 3.0), text("售后", 20), i32(m.chain(noted))], serial=-3)
    t.next_serial = 4
    return seed(t.build(), m.build(), 0x8A0B0C0D)


def every_kind_table():
    """One field of each kind code 1 to 12, two records."""
    fields = [("b", 1, 0), ("s", 2, 0), ("i", 3, 0), ("l", 4, 0), ("f", 5, 0), ("d", 6, 0),
              ("ok", 7, 0), ("when", 8, 0), ("fp", 9, 0), ("txt", 10, 12), ("raw", 11, 0),
              ("memo", 12, 0)]
    t = Table(fields)
    m = Memo()
    t.add([b"\x7f", struct.pack("<h", -2), i32(-3), struct.pack("<q", 1 << 40),
           struct.pack("<f", 1.5), struct.pack("<d", -2.25), b"\x01",
           struct.pack("<d", 45000.5), struct.pack("<I", 0xDEADBEEF), text("twelve bytes", 12),
           i32(m.chain(bytes(range(256)) * 2)), i32(m.chain(b"memo text"))])
    t.add([b"\x00", bytes(2), bytes(4), bytes(8), bytes(4), bytes(8), b"\x00", bytes(8),
           bytes(4), text("", 12), i32(0), i32(0)])
    return seed(t.build(), m.build(), 0x91223344)


def looping_chain_table():
    """A memo chain whose second block leads back to its first."""
    t = Table([("key", 10, 8), ("note", 12, 0)])
    m = Memo()
    first = m.chain(b"a" * 900)
    second = first + 1
    block = bytearray(m.blocks[second])
    block[4:8] = i32(first)
    m.blocks[second] = bytes(block)
    t.add([text("loop", 8), i32(first)])
    t.add([text("plain", 8), i32(m.chain(b"ok"))])
    return seed(t.build(), m.build(), 0x55667788)


def partial_record_table():
    """Three records counted, two and a half stored; the last one is cut short."""
    t = Table([("key", 10, 16), ("n", 3, 0), ("note", 12, 0)])
    m = Memo()
    for i in range(3):
        t.add([text("key%d" % i, 16), i32(i * 7), i32(m.chain(b"n" * (300 * i)))])
    table = t.build()
    return seed(table[:len(table) - t.record_size // 2], m.build(), 0x99AABBCC)


def no_memo_table():
    """Numbers and text only, with bytes behind the last counted record."""
    t = Table([("编号", 3, 0), ("分类", 10, 24), ("正文", 10, 200)])
    for i in range(4):
        t.add([i32(i + 1), text("类别%d" % i, 24), text("正文" * (i * 30), 200)])
    return seed(t.build(tail=b"\xff" * 17), b"", 0xCAFEF00D)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    seeds = {
        "note_table": note_table(),
        "note_table_fault": note_table(knobs=0x07C0FFEE),
        "reply_table": reply_table(),
        "every_kind": every_kind_table(),
        "looping_chain": looping_chain_table(),
        "partial_record": partial_record_table(),
        "no_memo": no_memo_table(),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
