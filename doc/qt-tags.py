# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""qt-tags.py OUTPUT INDEX...: a Doxygen tag file from Qt's qdoc index files.

Debian's Qt documentation (qtbase5-doc-html) ships each module's HTML pages
with the qdoc index that lists them (qtcore/qtcore.index), but no Doxygen tag
file. This writes one: every public class of the given indexes with its page,
and its documented member functions with their anchors, so that the
reference links QObject, QDBusConnection or QObject::deleteLater() to Qt's
pages. Each index's pages are found beside it: Doxygen is told the folder of
each module (TAGFILES = qtcore.tags=/usr/share/qt5/doc/qtcore), so one tag
file is written per index, named after the module, into OUTPUT (a folder).
"""

import os
import sys
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape


def public(element):
    return element.get("access") == "public" and element.get("status") in ("active", None)


def member_lines(cls):
    lines = []
    for function in cls.findall("function"):
        href = function.get("href", "")
        if not public(function) or "#" not in href:
            continue
        page, anchor = href.split("#", 1)
        signature = function.get("signature", "")
        arguments = signature[signature.find("("):] if "(" in signature else "()"
        lines.append(
            "    <member kind=\"function\">\n"
            f"      <type>{escape(function.get('type', ''))}</type>\n"
            f"      <name>{escape(function.get('name', ''))}</name>\n"
            f"      <anchorfile>{escape(page)}</anchorfile>\n"
            f"      <anchor>{escape(anchor)}</anchor>\n"
            f"      <arglist>{escape(arguments)}</arglist>\n"
            "    </member>\n")
    return lines


def tag_file(index):
    root = ElementTree.parse(index).getroot()
    out = ["<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<tagfile>\n"]
    for namespace in root.findall("namespace"):
        for cls in namespace.findall("class"):
            href = cls.get("href", "")
            if not public(cls) or not href or "#" in href:
                continue
            out.append("  <compound kind=\"class\">\n"
                       f"    <name>{escape(cls.get('name'))}</name>\n"
                       f"    <filename>{escape(href)}</filename>\n")
            out.extend(member_lines(cls))
            out.append("  </compound>\n")
    out.append("</tagfile>\n")
    return "".join(out)


def main():
    output = sys.argv[1]
    os.makedirs(output, exist_ok=True)
    for index in sys.argv[2:]:
        name = os.path.splitext(os.path.basename(index))[0]
        with open(os.path.join(output, name + ".tags"), "w", encoding="utf-8") as tags:
            tags.write(tag_file(index))


if __name__ == "__main__":
    main()
