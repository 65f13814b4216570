#!/usr/bin/env python3
"""Seeds a fuzz target's corpus from the string literals of the unit tests'
case tables: fuzz-seeds.py TARGET FOLDER."""
import hashlib
import os
import re
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TABLES = {
    "evaluate": ["evaluate_test.cpp", "builtins_test.cpp"],
    "format": ["format_test.cpp"],
    "convert": ["convert_test.cpp"],
    "sections": ["console_sections_test.cpp"],
    "theme": ["editing_test.cpp"],
    "encoding": ["encoding_test.cpp"],
    "infcheck": ["infcheck_test.cpp"],
    "infnavigate": ["infnavigate_test.cpp", "infcheck_test.cpp"],
}
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(rb"\\(x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)", re.S)
SIMPLE = {b"n": b"\n", b"r": b"\r", b"t": b"\t", b"\\": b"\\", b'"': b'"', b"'": b"'", b"a": b"\a", b"b": b"\b"}


def unescape(body):
    def one(m):
        e = m.group(1)
        if e[:1] == b"x":
            return bytes([int(e[1:], 16)])
        if e[:1].isdigit():
            return bytes([int(e, 8) & 0xFF])
        return SIMPLE.get(e, e)
    return ESCAPE.sub(one, body.encode("latin-1"))


def literals(target):
    for name in TABLES[target]:
        with open(os.path.join(ROOT, "tests", "native", name), encoding="latin-1") as f:
            for m in LITERAL.finditer(f.read()):
                yield unescape(m.group(1))


def theme_records():
    def block(font, back, fore, bold, italic):
        return font.ljust(52, b"\0") + struct.pack("<4I", back, fore, bold, italic)
    defaults = [block(b"Courier New", 0xDCDCDC, 0, 0, 0), block(b"Courier New", 0xDCDCDC, 0x008000, 0, 1),
                block(b"Courier New", 0xDCDCDC, 0x3232C8, 1, 0), block(b"Lucida Console", 0xDCDCDC, 0, 0, 0)]
    record = b"".join(defaults)
    yield record + struct.pack("<I", 1)
    yield record + struct.pack("<I", 0)
    yield record + struct.pack("<I", 5)
    yield (b"A" * 50).ljust(68, b"\0") + record[68:] + struct.pack("<I", 1)
    yield record[:100]
    yield b""


def seeds(target):
    if target == "theme":
        yield from theme_records()
        return
    texts = set(literals(target))
    if target == "format":
        values = [0.0, 1.0, -1.0, 1234.5678, 0.5, -0.005, 1e25, 45000.75, float("inf")]
        for text in texts:
            for value in values:
                yield struct.pack("<d", value) + text
        return
    yield from texts


def main():
    target, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for data in seeds(target):
        with open(os.path.join(folder, "seed-" + hashlib.sha1(data).hexdigest()[:16]), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
