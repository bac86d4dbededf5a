# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""check-reference.py XML HTML: what Doxygen documents but shows nowhere.

Doxygen warns about a member without documentation, but not about a
documented one that ends up on no page: a free function or a macro whose
namespace or header carries no documentation of its own is dropped from the
HTML without a word. This reads Doxygen's XML output (XML) and fails, naming
them, when
- a documented free function, macro, type or variable has no anchor in the
  HTML page its identifier points to (HTML), or
- a documented class of a namespace, or at global scope, belongs to no
  module (no \\ingroup).
"""

import os
import re
import sys
import xml.etree.ElementTree as ElementTree


def documented(element):
    text = "".join(element.find("briefdescription").itertext()) + \
        "".join(element.find("detaileddescription").itertext())
    return text.strip() != ""


def anchor_shown(html, identifier):
    page, _, anchor = identifier.rpartition("_1")
    path = os.path.join(html, page + ".html")
    if not os.path.exists(path):
        return False
    with open(path, encoding="utf-8") as text:
        return re.search(r'id="%s"' % re.escape(anchor), text.read()) is not None


def main():
    xml, html = sys.argv[1], sys.argv[2]
    missing = []
    grouped = set()
    classes = {}
    for name in sorted(os.listdir(xml)):
        if not name.endswith(".xml") or name in ("index.xml", "Doxyfile.xml"):
            continue
        compound = ElementTree.parse(os.path.join(xml, name)).getroot().find("compounddef")
        if compound is None:
            continue
        kind = compound.get("kind")
        if kind == "group":
            grouped.update(inner.text for inner in compound.findall("innerclass"))
        elif kind in ("class", "struct") and documented(compound):
            classes[compound.findtext("compoundname")] = compound.get("prot", "public")
        if kind not in ("namespace", "file", "group"):
            continue
        for member in compound.iter("memberdef"):
            if documented(member) and not anchor_shown(html, member.get("id")):
                where = member.find("location").get("file", "?")
                missing.append("%s %s (%s)" % (member.get("kind"), member.findtext("name"), where))
    for cls, protection in sorted(classes.items()):
        parent = cls.rpartition("::")[0]
        nested = parent in classes
        if protection == "public" and not nested and cls not in grouped:
            missing.append("class %s: in no module (\\ingroup)" % cls)
    if missing:
        print("Documented but on no page of the reference:")
        for line in sorted(set(missing)):
            print("  " + line)
        sys.exit(1)


if __name__ == "__main__":
    main()
