#!/usr/bin/env bash
# `cmake --install` to a fresh prefix, then the installed program on its own: it finds its
# install folder under the prefix (not the build tree), keeps its data in the XDG data
# folder, and reaches the parent menu headless. The menu entry and the icons are where
# desktops look for them.
#
#   install_to_prefix.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with space"

fail() {
  echo "install_to_prefix: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

[ -x "$prefix/bin/storybook" ] || fail "no program in bin/"
[ -x "$prefix/bin/storybook-alert" ] || fail "no alert helper in bin/"
share=$prefix/share/storybook
for f in main.lib fonts/quicksand/LICENSE.txt books/qe/info.xml; do
  [ -f "$share/$f" ] || fail "the install folder has no $f"
done
ls "$share"/sounds/*.ogg >/dev/null 2>&1 || fail "the install folder has no sounds"

desktop=$prefix/share/applications/storybook.desktop
[ -f "$desktop" ] || fail "no menu entry in share/applications"
desktop-file-validate "$desktop" || fail "the menu entry does not validate"
grep -qx "Exec=storybook" "$desktop" || fail "the menu entry does not start the program"

# Each icon is a PNG of its folder's size (the width and height of its IHDR chunk).
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/storybook.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  dims=$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')
  read -r w3 w2 w1 w0 h3 h2 h1 h0 <<<"$dims"
  w=$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))
  h=$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

svg=$prefix/share/icons/hicolor/scalable/apps/storybook.svg
grep -q '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256"' "$svg" 2>/dev/null ||
  fail "no 256 x 256 scalable icon"

"$prefix/bin/storybook" --version | grep -q "^storybook [0-9]" || fail "--version printed nothing useful"

# The installed program run from elsewhere, with a home of its own and no --install-dir or
# --data-dir: everything it needs comes from the prefix.
mkdir -p "$work/home" "$work/elsewhere"
printf 'wait 9000\nstate\n' >"$work/menu.txt"
out=$(cd "$work/elsewhere" && env -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$work/home" \
  "$prefix/bin/storybook" --headless --script "$work/menu.txt" --log "$work/run.log") ||
  { cat "$work/run.log"; fail "the installed program failed"; }
echo "$out" | grep -q "label=mommyMenu1" || { cat "$work/run.log"; fail "the parent menu was not reached: $out"; }
[ -f "$work/home/.local/share/storybook/records/storybookinfo.record" ] ||
  fail "the settings record is not in ~/.local/share/storybook"
echo "installed to $prefix: $out"
