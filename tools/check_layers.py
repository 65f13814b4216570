#!/usr/bin/env python3
"""Holds the line between the portable core and the Win32 program.

Every folder of the product is a layer. A file may include headers of its own
layer and of the layers below it, never of one above; a file of a portable
layer includes no Win32 header and none of the editing component's. A quoted
include is found by its name among the product's folders, so a header that
moves keeps being judged by where it lives.

    check_layers.py ROOT        exit 0 when the tree keeps the rules, else 1 with one line per breach
    check_layers.py --self-test exit 0 when every fixture below is judged as it should be
"""
import os
import re
import sys
import tempfile

# Lowest first. (folder, portable): a portable folder builds natively too.
LAYERS = [
    ("evaluator", True),
    ("text", True),
    ("paths", True),
    ("checker", True),
    ("scilexer", False),
    ("editing", False),
    ("shell", False),
    ("tools", False),
]

# Headers that only Windows has, and the editing component's, which a portable
# file must not need.
WIN32_HEADER = re.compile(
    r"^(windows|windef|winbase|winuser|wingdi|winnls|winnt|winerror|winreg|winsock2?|ws2tcpip|"
    r"commctrl|commdlg|shellapi|shlobj|shlwapi|objbase|objidl|ole2|oleidl|olectl|unknwn|"
    r"tchar|io|process|direct|conio|richedit|uxtheme|dwmapi|psapi|tlhelp32)\.h$", re.IGNORECASE)
COMPONENT_HEADER = re.compile(r"^(Scintilla|ScintillaTypes|ScintillaMessages|ScintillaCall|"
                              r"ScintillaStructures|ILexer|ILoader|Sci_Position|SciLexer|Lexilla)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = (".h", ".hpp", ".cpp", ".cxx", ".cc", ".c")


def sources(root, folder):
    base = os.path.join(root, folder)
    for directory, _, names in os.walk(base):
        for name in sorted(names):
            if name.endswith(SOURCE):
                yield os.path.join(directory, name)


def check(root):
    rank = {folder: i for i, (folder, _) in enumerate(LAYERS)}
    portable = {folder for folder, p in LAYERS if p}
    home = {}  # header name -> folder that holds it
    for folder, _ in LAYERS:
        for path in sources(root, folder):
            if path.endswith((".h", ".hpp")):
                home.setdefault(os.path.basename(path), folder)
    breaches = []
    for folder, _ in LAYERS:
        for path in sources(root, folder):
            where = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    name = os.path.basename(m.group(2))
                    if folder in portable and (WIN32_HEADER.match(name) or COMPONENT_HEADER.match(name)):
                        breaches.append(f"{where}:{number}: a portable file includes {m.group(2)}")
                        continue
                    if m.group(1) != '"' or name not in home:
                        continue
                    other = home[name]
                    if rank[other] > rank[folder]:
                        breaches.append(f"{where}:{number}: {folder}/ includes {m.group(2)} of {other}/, a layer above it")
    return breaches


# (files to write, breaches expected): each row a tree of its own.
FIXTURES = [
    ({"text/a.h": "#include <string>\n", "editing/b.cpp": '#include "a.h"\n#include <windows.h>\n'}, 0),
    ({"text/a.cpp": "#include <windows.h>\n"}, 1),
    ({"evaluator/a.cpp": "  #  include <CommCtrl.h>\n"}, 1),
    ({"checker/a.cpp": '#include "Scintilla.h"\n'}, 1),
    ({"editing/e.h": "", "text/a.cpp": '#include "e.h"\n'}, 1),
    ({"shell/s.h": "", "editing/a.cpp": '#include "s.h"\n'}, 1),
    ({"text/t.h": "", "checker/c.h": '#include "t.h"\n', "evaluator/v.cpp": '#include "c.h"\n'}, 1),
    ({"scilexer/x.cpp": '#include <windows.h>\n#include "Scintilla.h"\n', "text/u.h": "",
      "scilexer/y.cpp": '#include "u.h"\n'}, 0),
]


def self_test():
    failures = 0
    for i, (files, expected) in enumerate(FIXTURES):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "w") as f:
                    f.write(text)
            got = check(root)
            if len(got) != expected:
                print(f"fixture {i}: expected {expected} breaches, got {got}")
                failures += 1
    print(f"layers self-test: {len(FIXTURES) - failures} of {len(FIXTURES)} fixtures judged right")
    return 1 if failures else 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    breaches = check(sys.argv[1])
    for b in breaches:
        print(b)
    if not breaches:
        print("layers: every include keeps to its layer")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
