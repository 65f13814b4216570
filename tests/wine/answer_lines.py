#!/usr/bin/env python3
"""Writes expressions for vpcalc, one a line, from the evaluator's case tables
and fuzz corpora, so that two builds can be asked the same questions.

    answer_lines.py SOURCE_ROOT > lines

- Every string literal of the evaluator's test sources is an expression, the
  answers included (they are texts like any other), and every row of the format
  table becomes format(value, "picture").
- Each evaluate corpus file gives its lines; each format corpus file its value
  and picture; each convert corpus file its text through every conversion.

A line cannot hold a line feed, and the Windows runtime ends text-mode input at
a Ctrl+Z byte: table texts and corpus lines with those bytes are left out, and
the bytes of format and convert inputs below 32 are written as chr() calls.
"""
import os
import re
import struct
import sys

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"((?:\s*"(?:[^"\\\n]|\\.)*")*)')
FORMAT_ROW = re.compile(r'\{\s*([-+0-9.eE /*()]+?)\s*,\s*"((?:[^"\\\n]|\\.)*)"')
SIMPLE_ESCAPES = {'n': 10, 't': 9, 'r': 13, 'a': 7, 'b': 8, 'f': 12, 'v': 11, '\\': 92, '"': 34, "'": 39, '?': 63}
UNSAFE = {0x0A, 0x1A}


def unescape(body):
    """The bytes of a C++ string literal's body."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            out += c.encode('latin-1')
            i += 1
            continue
        e = body[i + 1]
        if e == 'x':
            j = i + 2
            while j < len(body) and body[j] in '0123456789abcdefABCDEF':
                j += 1
            out.append(int(body[i + 2:j], 16) & 0xFF)
            i = j
        elif e in '01234567':
            j = i + 1
            while j < len(body) and j < i + 4 and body[j] in '01234567':
                j += 1
            out.append(int(body[i + 1:j], 8) & 0xFF)
            i = j
        else:
            out.append(SIMPLE_ESCAPES[e])
            i += 2
    return bytes(out)


def literals(text):
    """Each string literal, adjacent ones joined as the compiler joins them."""
    for m in LITERAL.finditer(text):
        parts = [m.group(1)] + re.findall(r'"((?:[^"\\\n]|\\.)*)"', m.group(2))
        yield b''.join(unescape(p) for p in parts)


def text_expression(data):
    """An expression whose value is exactly these bytes, on one line."""
    pieces = []
    run = bytearray()
    for b in data:
        if b < 0x20 or b in UNSAFE:
            if run:
                pieces.append(b'"' + bytes(run).replace(b'"', b'""') + b'"')
                run = bytearray()
            if pieces and pieces[-1].startswith(b'chr(') and pieces[-1].count(b',') < 7:
                pieces[-1] = pieces[-1][:-1] + b',%d)' % b
            else:
                pieces.append(b'chr(%d)' % b)
        else:
            run.append(b)
    if run or not pieces:
        pieces.append(b'"' + bytes(run).replace(b'"', b'""') + b'"')
    return b' & '.join(pieces)


def corpus(root, name):
    folder = os.path.join(root, 'tests', 'fuzz', 'corpus', name)
    for entry in sorted(os.listdir(folder)):
        with open(os.path.join(folder, entry), 'rb') as f:
            yield f.read()


def main():
    root = sys.argv[1]
    lines = []
    for name in ('evaluate', 'builtins', 'format', 'convert'):
        with open(os.path.join(root, 'tests', 'native', name + '_test.cpp'), encoding='latin-1') as f:
            source = f.read()
        lines += [t for t in literals(source) if not UNSAFE.intersection(t)]
        if name == 'format':
            for value, picture in FORMAT_ROW.findall(source):
                lines.append(b'format(' + value.encode() + b', ' + text_expression(unescape(picture)) + b')')
    for data in corpus(root, 'evaluate'):
        lines += [line for line in data.split(b'\n') if 0x1A not in line]
    for data in corpus(root, 'format'):
        value, picture = (struct.unpack('<d', data[:8])[0], data[8:]) if len(data) >= 8 else (0.0, data)
        # The value as a text that reads back to the same double.
        lines.append(b'format("' + repr(value).encode() + b'", ' + text_expression(picture) + b')')
    for data in corpus(root, 'convert'):
        text = text_expression(data)
        for fn in (b'val', b'valint', b'valuint', b'hex', b'oct', b'bin', b'mkd'):
            lines.append(fn + b'(' + text + b')')
        lines.append(b'cvs(mks(' + text + b'))')
        lines.append(b'cvshort(mkshort(' + text + b'))')
        if len(data) >= 8:
            raw = b'cvd(' + text_expression(data[:8]) + b')'
            lines += [raw, b'cvs(mks(' + raw + b'))']
    sys.stdout.buffer.write(b''.join(line + b'\n' for line in lines))


main()
