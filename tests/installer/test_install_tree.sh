#!/usr/bin/env bash
# `cmake --install BUILD --prefix TMP` puts the programs, the installer's payload, the
# launchers and the icon where a distribution expects them; the launchers are valid
# and name an installed program and an installed icon.
# Arguments: the build folder, then the bin, payload and data folders under the prefix.
set -uo pipefail
build="$1" bindir="$2" payloaddir="$3" datadir="$4"
command -v desktop-file-validate >/dev/null || { echo "desktop-file-validate missing (desktop-file-utils)"; exit 77; }

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"

for p in Orven Orven_DBConfig OrvenInstall; do
  [ -x "$prefix/$bindir/$p" ] || fail "$bindir/$p not installed as a program"
done
cmp -s "$build/installer/OrvenInstall.DAT" "$prefix/$payloaddir/OrvenInstall.DAT" \
  || fail "$payloaddir/OrvenInstall.DAT is not the payload the build packed"

# A PNG's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

entries=("$prefix/$datadir/applications/"*.desktop)
[ "${#entries[@]}" -eq 3 ] || fail "expected 3 launchers in $datadir/applications, found: ${entries[*]}"
for d in "${entries[@]}"; do
  name="$(basename "$d")"
  out="$(desktop-file-validate "$d" 2>&1)" || fail "$name does not validate: $out"
  [ -z "$out" ] || fail "$name validates with remarks: $out"
  exec_prog="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$d")"
  [ -x "$prefix/$bindir/$exec_prog" ] || fail "$name starts '$exec_prog', which is not an installed program"
  icon="$(sed -n 's/^Icon=//p' "$d")"
  # The theme must hold the icon at 48x48; every size is a PNG of its folder's size.
  [ -f "$prefix/$datadir/icons/hicolor/48x48/apps/$icon.png" ] || fail "$name names icon '$icon', not installed at 48x48"
  for png in "$prefix/$datadir/icons/hicolor/"*/apps/"$icon.png"; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    [ "$(head -c8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    [ "$(png_size "$png")" = "$size" ] || fail "$png is $(png_size "$png"), not $size"
  done
done
names="$(for d in "${entries[@]}"; do sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$d"; done | LC_ALL=C sort | tr '\n' ' ')"
[ "$names" = "Orven OrvenInstall Orven_DBConfig " ] || fail "the launchers start '$names', not each program once"
echo "installed tree complete"
