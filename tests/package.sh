#!/usr/bin/env bash
# Checks the Debian package as a user gets it: unpacks it into a temporary root, checks its files
# and dependencies, runs lintian and the desktop and AppStream validators, and starts the installed
# program under Xvfb with an empty home: its settings file must appear in ~/.config/quilmar/, not
# next to the executable. Usage: tests/package.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/lib/private-x.sh"

work=$(mktemp -d)
program=""
private_x_pid=""
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  [[ -n "$private_x_pid" ]] && kill "$private_x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/quilmar usr/bin/quilmar-cli usr/bin/quilmar-vmodule \
  usr/share/applications/com.quilmar.Quilmar.desktop \
  usr/share/icons/hicolor/scalable/apps/com.quilmar.Quilmar.svg \
  usr/share/icons/hicolor/48x48/apps/com.quilmar.Quilmar.png \
  usr/share/metainfo/com.quilmar.Quilmar.metainfo.xml \
  usr/share/man/man1/quilmar.1.gz usr/share/man/man1/quilmar-cli.1.gz \
  usr/share/bash-completion/completions/quilmar-cli \
  usr/share/man/zh_CN/man1/quilmar.1.gz usr/share/man/zh_CN/man1/quilmar-cli.1.gz \
  usr/share/man/zh_CN/man1/quilmar-vmodule.1.gz \
  usr/share/doc/quilmar/guide.md.gz usr/share/doc/quilmar/copyright; do
  [[ -e "$root/$file" ]] || fail "$file is not in the package"
done

ar t "$deb" | grep -qx data.tar.xz || fail "the package's data is not xz-compressed"
[[ $(dpkg-deb -f "$deb" Recommends) == *xdg-utils* ]] || fail "it does not recommend xdg-utils"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6serialport6 libc6 qt6-qpa-plugins libqt6sql6-sqlite; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ "$depends" != *fonts-noto-cjk* ]] || fail "the package needs no CJK font package: $depends"

lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian"; fail "lintian reports errors"; }
desktop-file-validate "$root/usr/share/applications/com.quilmar.Quilmar.desktop" ||
  fail "the desktop entry is not valid"
for action in production link-test; do
  grep -q "^Exec=.*quilmar --$action\$" "$root/usr/share/applications/com.quilmar.Quilmar.desktop" ||
    fail "the desktop entry has no --$action action"
done
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.quilmar.Quilmar.metainfo.xml" \
  >"$work/appstream" 2>&1 || { cat "$work/appstream"; fail "the AppStream metadata is not valid"; }

"$root/usr/bin/quilmar-cli" --version | grep -q '^quilmar-cli ' || fail "quilmar-cli --version"
"$root/usr/bin/quilmar" --version | grep -q '^quilmar ' || fail "quilmar --version"

# The installed program, as a new user starts it.
home="$work/home"
mkdir -p "$home"
start_private_x
env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$root/usr/bin/quilmar" 2>/dev/null &
program=$!
for _ in $(seq 200); do
  [[ -s "$home/.config/quilmar/Quilmar.ini" ]] && break
  sleep 0.05
done
[[ -s "$home/.config/quilmar/Quilmar.ini" ]] || fail "no settings file in ~/.config/quilmar/"
[[ -d "$home/.local/share/quilmar" ]] || fail "no data folder in ~/.local/share/quilmar/"
[[ ! -e "$root/usr/bin/Quilmar.ini" ]] || fail "a settings file next to the executable"
kill -0 "$program" || fail "the installed program ended by itself"
echo "PASS: $(basename "$deb"): files, dependencies, lintian, validators, settings in ~/.config/quilmar"
