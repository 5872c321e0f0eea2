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
    "$root/app" "$root/cli" "$root/workflows" "$root/protocol" "$root/operations" "$root/link" \
    "$root/records" "$root/common" "$root/tools" -ts "$copy"
  # Each message with no English, or English not marked finished, is named by its source text.
  missing=$(awk '/<source>/ { source = $0 } /<translation type="unfinished"|<translation\/>|<translation><\/translation>/ { print source }' "$copy" |
    sed 's/^ *<source>//; s/<\/source>$//')
  if [[ -n "$missing" ]]; then
    echo "FAIL: $(basename "$catalogue") has no English for:"
    printf '  %s\n' "$missing"
    status=1
  fi
done
((status == 0)) && echo "PASS: every text has its English"
exit "$status"
