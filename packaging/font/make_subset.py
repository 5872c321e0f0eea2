#!/usr/bin/python3
"""Cuts the interface font out of a system CJK font collection.

The windows' texts are all written in the sources; the font keeps the glyphs of every non-ASCII
character found there, plus printable ASCII, under a family name of its own so that a full copy
of the original installed on the system neither hides it nor is hidden by it.

Usage: make_subset.py --collection TTC --face NAME --family NAME --style STYLE
                      --licence FILE --output OTF TEXT_FILE...
"""

import argparse
import hashlib
import os
import sys
import unicodedata

from fontTools import subset
from fontTools.ttLib import TTCollection

PRINTABLE_ASCII = {chr(code) for code in range(0x20, 0x7F)}


def face_index(collection_path, face_family, style):
    """The index of the face whose family and style are the given ones: collections are not
    ordered the same from one release to the next."""
    collection = TTCollection(collection_path, lazy=True)
    for index, face in enumerate(collection.fonts):
        names = face["name"]
        if names.getDebugName(1) == face_family and names.getDebugName(2) == style:
            return index
    sys.exit(f"{collection_path}: no face {face_family} {style}")


def invisible(character):
    """Controls and format marks (a byte-order mark, a joiner) need no glyph."""
    return unicodedata.category(character) in ("Cc", "Cf", "Zl", "Zp")


def shown_characters(text_files):
    characters = set(PRINTABLE_ASCII)
    for path in text_files:
        with open(path, encoding="utf-8") as text:
            characters.update(c for c in text.read() if ord(c) > 0x7F and not invisible(c))
    return characters


def made_from(arguments, characters):
    """Everything a made font depends on: this script, the collection, the licence it was checked
    against, the names, and its characters."""
    stamp = hashlib.sha256()
    for path in (__file__, arguments.licence):
        with open(path, "rb") as data:
            stamp.update(data.read())
    collection = os.stat(arguments.collection)
    facts = [stamp.hexdigest(), arguments.collection, str(collection.st_size),
             str(collection.st_mtime_ns), arguments.face, arguments.family, arguments.style]
    return "\n".join(facts) + "\n" + "".join(sorted(characters)) + "\n"


def still_made_from(record_path, output, recipe):
    if not (os.path.exists(output) and os.path.exists(record_path)):
        return False
    with open(record_path, encoding="utf-8") as record:
        return record.read() == recipe


def rename(font, family, style):
    """Names the subset as a family of its own (name IDs 1-4, 6, 16, 17 and the CFF names)."""
    postscript = family.replace(" ", "") + "-" + style
    full = family if style == "Regular" else f"{family} {style}"
    version = font["head"].fontRevision
    names = font["name"]
    new_names = {1: family, 2: style, 3: f"{version:.3f};{postscript}", 4: full, 6: postscript,
                 16: family, 17: style}
    for name_id, value in new_names.items():
        names.removeNames(nameID=name_id)
        names.setName(value, name_id, 3, 1, 0x409)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FullName = full
        top.FamilyName = family


def check_licence(font, licence_path):
    """The installed licence must carry the font's own copyright notice."""
    notice = font["name"].getDebugName(0)
    with open(licence_path, encoding="utf-8") as licence:
        if notice not in licence.read():
            sys.exit(f"{licence_path} lacks the font's copyright notice: {notice}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--collection", required=True)
    parser.add_argument("--face", required=True, help="family name of the face in the collection")
    parser.add_argument("--family", required=True, help="family name of the subset")
    parser.add_argument("--style", required=True, choices=["Regular", "Bold"])
    parser.add_argument("--licence", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("texts", nargs="+")
    arguments = parser.parse_args()

    # Most edits to the sources change no shown character: the font made last time still serves,
    # and leaving it untouched spares loading the collection, the resource compiler and the link.
    wanted = shown_characters(arguments.texts)
    recipe = made_from(arguments, wanted)
    record_path = arguments.output + ".made-from"
    if still_made_from(record_path, arguments.output, recipe):
        os.utime(record_path)
        return

    options = subset.Options()
    options.font_number = face_index(arguments.collection, arguments.face, arguments.style)
    # The copyright notice and the licence fields stay with the glyphs.
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]
    # Exactly the glyphs of the characters: texts run horizontally in the design's own forms, so
    # neither vertical forms nor other regions' forms (locl) are ever asked for.
    options.layout_features = []
    options.drop_tables += ["vhea", "vmtx", "VORG"]
    font = subset.load_font(arguments.collection, options, lazy=False)
    check_licence(font, arguments.licence)

    cmap = font.getBestCmap()
    missing = sorted(c for c in wanted if ord(c) not in cmap)
    if missing:
        print(f"{arguments.face} has no glyph for: {''.join(missing)}", file=sys.stderr)

    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in wanted])
    subsetter.subset(font)
    rename(font, arguments.family, arguments.style)
    subset.save_font(font, arguments.output, options)
    with open(record_path, "w", encoding="utf-8") as record:
        record.write(recipe)
    print(f"{arguments.output}: face {options.font_number}, {len(wanted) - len(missing)} characters,"
          f" {font['maxp'].numGlyphs} glyphs")


if __name__ == "__main__":
    main()
