# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""The code the docs show is code that compiles.

check-shown-code.py readme README ROOT
    Every ```cpp block of README follows a line <!-- code: PATH NAME -->
    and is exactly the text between the two "//! [NAME]" lines of
    ROOT/PATH, a file the build compiles.
check-shown-code.py headers ROOT CODE_DIR PAGES_DIR HEADER...
    The n-th @code block of each public HEADER (a path below ROOT) is
    exactly the text between the two "//! [HEADER]" lines ("//! [HEADER n]"
    from the second on) of a file in CODE_DIR, which the build compiles;
    every such region is shown by its header; and no page of PAGES_DIR
    (*.md) holds C++ of its own: it shows C++ with \\snippet or \\include.
Blocks and regions compare without their common indentation.
"""

import glob
import os
import re
import sys


def dedent(lines):
    while lines and not lines[0].strip():
        lines = lines[1:]
    while lines and not lines[-1].strip():
        lines = lines[:-1]
    indents = [len(line) - len(line.lstrip()) for line in lines if line.strip()]
    cut = min(indents) if indents else 0
    return [line[cut:].rstrip() for line in lines]


def regions(path):
    found = {}
    open_name = None
    body = []
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            marker = re.fullmatch(r"\s*(?://!|#) \[(.+)\]\s*", line)
            if not marker:
                if open_name is not None:
                    body.append(line.rstrip("\n"))
                continue
            name = marker.group(1)
            if open_name is None:
                if name in found:
                    fail("%s:%d: a second region [%s]" % (path, number, name))
                open_name, body = name, []
            elif name == open_name:
                found[name] = dedent(body)
                open_name = None
            else:
                fail("%s:%d: region [%s] opens inside [%s]" % (path, number, name, open_name))
    if open_name is not None:
        fail("%s: region [%s] is not closed" % (path, open_name))
    return found


errors = []


def fail(message):
    errors.append(message)


def compare(shown, compiled, where, source):
    if shown != compiled:
        fail("%s differs from %s:\n--- shown\n%s\n--- compiled\n%s"
             % (where, source, "\n".join(shown), "\n".join(compiled)))


def check_readme(readme, root):
    lines = open(readme, encoding="utf-8").read().split("\n")
    cache = {}
    blocks = 0
    for number, line in enumerate(lines):
        if line.strip() != "```cpp":
            continue
        blocks += 1
        previous = next((l for l in reversed(lines[:number]) if l.strip()), "")
        origin = re.fullmatch(r"<!-- code: (\S+) (\S+) -->", previous.strip())
        end = lines.index("```", number + 1)
        shown = dedent(lines[number + 1:end])
        if not origin:
            fail("%s:%d: a C++ block without <!-- code: PATH NAME --> before it" % (readme, number + 1))
            continue
        path, name = origin.groups()
        if path not in cache:
            cache[path] = regions(os.path.join(root, path))
        if name not in cache[path]:
            fail("%s:%d: %s has no region [%s]" % (readme, number + 1, path, name))
            continue
        compare(shown, cache[path][name], "%s:%d" % (readme, number + 1), "%s [%s]" % (path, name))
    if blocks == 0:
        fail("%s shows no C++ block" % readme)


def code_blocks(header):
    blocks = []
    body = None
    for line in open(header, encoding="utf-8"):
        text = re.sub(r"^\s*\*( |$)", "", line.rstrip("\n"))
        if re.fullmatch(r"\s*[@\\]code(\{[^}]*\})?\s*", text):
            body = []
        elif re.fullmatch(r"\s*[@\\]endcode\s*", text):
            blocks.append(dedent(body))
            body = None
        elif body is not None:
            body.append(text)
    return blocks


def check_headers(root, code_dir, pages_dir, headers):
    compiled = {}
    origin = {}
    for path in sorted(glob.glob(os.path.join(code_dir, "*.cpp"))):
        for name, body in regions(path).items():
            if name.split(" ")[0].endswith(".h"):
                compiled[name] = body
                origin[name] = os.path.basename(path)
    shown = set()
    for header in headers:
        for index, block in enumerate(code_blocks(os.path.join(root, header)), 1):
            name = header if index == 1 else "%s %d" % (header, index)
            shown.add(name)
            if name not in compiled:
                fail("%s: its @code block %d is in no file of %s (region [%s])" % (header, index, code_dir, name))
            else:
                compare(block, compiled[name], "%s, @code block %d" % (header, index), origin[name])
    for name in sorted(set(compiled) - shown):
        fail("%s: region [%s] is shown by no header" % (origin[name], name))
    for page in sorted(glob.glob(os.path.join(pages_dir, "*.md"))):
        for number, line in enumerate(open(page, encoding="utf-8"), 1):
            if re.match(r"\s*(```\s*(cpp|c\+\+|\{\.cpp\})|[@\\]code\b)", line):
                fail("%s:%d: C++ written into the page; show it from a compiled file (\\snippet)" % (page, number))


def main():
    if sys.argv[1] == "readme":
        check_readme(sys.argv[2], sys.argv[3])
    else:
        check_headers(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    if errors:
        print("\n".join(errors))
        sys.exit(1)


if __name__ == "__main__":
    main()
