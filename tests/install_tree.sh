#!/usr/bin/env bash
# Installs the build into an empty folder the user owns and checks what a desktop needs of it.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/quilmar bin/quilmar-cli bin/quilmar-vmodule share/icons/hicolor/scalable/apps/com.quilmar.Quilmar.svg \
  share/icons/hicolor/16x16/apps/com.quilmar.Quilmar.png share/icons/hicolor/48x48/apps/com.quilmar.Quilmar.png \
  share/icons/hicolor/256x256/apps/com.quilmar.Quilmar.png \
  share/applications/com.quilmar.Quilmar.desktop; do
  [[ -e "$prefix/$file" ]] || { echo "FAIL: $file not installed"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/com.quilmar.Quilmar.desktop"
grep -qx "Exec=$prefix/bin/quilmar" "$prefix/share/applications/com.quilmar.Quilmar.desktop" \
  || { echo "FAIL: the menu entry does not start the installed program"; exit 1; }
grep -qx "Exec=$prefix/bin/quilmar --production" "$prefix/share/applications/com.quilmar.Quilmar.desktop" \
  || { echo "FAIL: the menu entry has no production action"; exit 1; }
grep -qx "Exec=$prefix/bin/quilmar --link-test" "$prefix/share/applications/com.quilmar.Quilmar.desktop" \
  || { echo "FAIL: the menu entry has no link test action"; exit 1; }
echo "PASS: installed into $prefix"
