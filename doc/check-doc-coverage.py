#!/usr/bin/python3
"""check-doc-coverage.py XML_DIR: fails when a public class, struct or free
function has no doc comment. Doxygen runs with EXTRACT_ALL so that the
reference lists every member; that also silences its own "not documented"
warnings, so the classes and free functions are checked here instead."""

import sys
import xml.etree.ElementTree as ET
from pathlib import Path


def documented(element):
    text = ""
    for tag in ("briefdescription", "detaileddescription"):
        node = element.find(tag)
        if node is not None:
            text += "".join(node.itertext())
    return bool(text.strip())


def location(element):
    node = element.find("location")
    if node is None:
        return "?"
    return "%s:%s" % (node.get("file"), node.get("line"))


def main(xml_dir):
    missing = []
    for path in sorted(Path(xml_dir).glob("*.xml")):
        root = ET.parse(path).getroot()
        for compound in root.iter("compounddef"):
            kind = compound.get("kind")
            name = compound.findtext("compoundname")
            if kind in ("class", "struct", "union"):
                if not documented(compound):
                    missing.append("%s: %s %s" % (location(compound), kind, name))
            elif kind in ("namespace", "file"):
                for member in compound.iter("memberdef"):
                    if member.get("kind") != "function" or documented(member):
                        continue
                    signature = member.findtext("definition") + member.findtext("argsstring")
                    missing.append("%s: function %s" % (location(member), signature))
    # A free function shows up in its namespace and in its file.
    missing = sorted(set(missing))
    for line in missing:
        print("undocumented: " + line)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
