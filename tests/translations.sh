#!/usr/bin/env bash
# Every text the programs show has its English: lupdate, run over the sources into a copy of each
# catalogue, must find no text without a finished translation. The files the programs write keep
# their Chinese and are never marked for translation.
set -euo pipefail
root=$1
lupdate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for catalogue in "$root"/translations/*_en.ts; do
  copy="$work/$(basename "$catalogue")"
  cp "$catalogue" "$copy"
  "$lupdate" -silent -no-obsolete -locations none -extensions cpp,h -I "$root" \
    "$root/app" "$root/cli" "$root/linktest" "$root/production" "$root/session" "$root/serial" \
    "$root/protocol" "$root/files" "$root/common" "$root/tools" -ts "$copy"
  # Each message without a finished English, with other placeholders than its source, or with
  # Chinese left in its English, is named by its source text.
  python3 - "$copy" <<'PY' || status=1
import re, sys, xml.etree.ElementTree as tree
faults = []
for context in tree.parse(sys.argv[1]).getroot().iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        source = message.findtext("source") or ""
        translation = message.find("translation")
        english = (translation.text or "") if translation is not None else ""
        where = f"{name}: {source}"
        if translation is None or translation.get("type") or not english.strip():
            faults.append(f"no English for {where}")
        elif sorted(re.findall(r"%\d+", source)) != sorted(re.findall(r"%\d+", english)):
            faults.append(f"other placeholders in the English of {where}: {english}")
        elif re.search(r"[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]", english):
            faults.append(f"Chinese left in the English of {where}: {english}")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
PY
done
((status == 0)) && echo "PASS: every text has its English"
exit "$status"
