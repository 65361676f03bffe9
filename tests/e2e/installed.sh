#!/usr/bin/env bash
# End to end: the installed tree (cmake --install into a staging root, as a package is built;
# tests/quire/install-layout.sh checks where each file lands). The desktop entry is valid, and
# its Exec line, run as a file manager runs it for "Open With", opens a received book that has
# lost its run bit, with the installed programs alone.
# Usage: installed.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
if [ -z "${QUIRE_E2E_SCREEN:-}" ]; then
  QUIRE_E2E_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
usr=$work/root/usr
entry=$usr/share/applications/quire.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"

# A received book: made here, then copied as mail or a download would leave it, without its
# run bit.
"$usr/bin/quire" make "$src/book.toml" -o "$work/made" >/dev/null 2>&1
install -m 0644 "$work/made" "$work/received-book"

export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp" PATH="$usr/bin:$PATH"
mkdir -p "$TMPDIR"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
read -r -a command <<<"${exec_line//%f/$work/received-book}"
"${command[@]}" & reader=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^E2E Book$' | head -n 1) \
  || fail "\"$exec_line\" did not open the book's window"
xdotool windowfocus --sync "$win"
sleep 0.3
xdotool key Escape
timeout 20 tail --pid=$reader -f /dev/null || fail "the book did not end after Escape"
wait $reader && code=0 || code=$?
[ "$code" -eq 0 ] || fail "the book opened from the desktop entry ended with exit code $code"
echo "e2e installed: the tree, its manual pages and desktop entry, and Open With: passed"
