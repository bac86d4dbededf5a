# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""layout-source.py OUTPUT ROOT HEADER...: writes OUTPUT, a program that
prints the size and alignment of every class and record defined in the
public HEADERs (paths relative to ROOT, included as <telepathy-vesko/...>).

Found are the definitions at namespace level (exported classes and plain
records alike) and the records nested in a class's public part, so that a
new class is in the list without anyone adding it. The headers follow one
layout (no indented namespaces, one declaration a line), which is all this
reads."""

import re
import sys

output, root, headers = sys.argv[1], sys.argv[2], sys.argv[3:]

namespace_open = re.compile(r"^namespace (\w+) \{")
namespace_close = re.compile(r"^\} // namespace")
definition = re.compile(r"^(?P<indent> *)(class|struct) (?:TELEPATHY_VESKO\w*_EXPORT )?(?P<name>\w+)\b(?P<rest>[^;]*)$")
access = re.compile(r"^(public|protected|private)( Q_SLOTS)?:")

names = []
for header in headers:
    namespaces = []
    outer = None  # the namespace-level class being read, and its access
    outer_access = None
    previous = ""
    with open(f"{root}/{header}", encoding="utf-8") as source:
        for line in source:
            line = line.rstrip("\n")
            if namespace_open.match(line):
                namespaces.append(namespace_open.match(line).group(1))
            elif namespace_close.match(line):
                namespaces.pop()
            elif line == "};" and outer:
                outer = None
            elif outer and access.match(line):
                outer_access = access.match(line).group(1)
            else:
                found = definition.match(line)
                if found and not previous.lstrip().startswith("template"):
                    scope = "::".join(namespaces + [found.group("name")])
                    if not found.group("indent"):
                        names.append(scope)
                        # A class's members are private until a specifier
                        # says otherwise; a struct's public.
                        outer = scope
                        outer_access = "private" if line.lstrip().startswith("class") else "public"
                    elif outer and len(found.group("indent")) == 4 and outer_access == "public":
                        names.append(outer + "::" + found.group("name"))
            previous = line

with open(output, "w", encoding="utf-8") as program:
    program.write("// Written by layout-source.py: the layout of the public classes.\n")
    for header in headers:
        program.write(f"#include <telepathy-vesko/{header}>\n")
    program.write("\n#include <cstdio>\n\nint main()\n{\n")
    program.write('    std::printf("platform %s, %zu-bit pointers\\n", VESKO_ABI_PLATFORM, sizeof(void*) * 8);\n')
    for name in sorted(set(names)):
        program.write(f'    std::printf("%s size %zu align %zu\\n", "{name}", sizeof({name}), alignof({name}));\n')
    program.write("    return 0;\n}\n")
