#!/usr/bin/env bash
# End to end: the reader opens a book behind another program in place. `quire-reader FILE` and
# `quire open FILE` show the book of a read-only file whose program is not ours, close with
# Escape and exit 0; the file's bytes and modification time are the same afterwards. A bare
# reader shows its box (how to make or open a book) and ends with 0.
# Usage: open-book.sh BIN_DIR SOURCE_DIR
set -euo pipefail
if [ -z "${QUIRE_E2E_SCREEN:-}" ]; then
  QUIRE_E2E_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
bin=$1
src=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
press() {
  xdotool windowfocus --sync "$1"
  sleep 0.3
  xdotool key "$2"
}
fingerprint() { echo "$(sha256sum < "$1") $(stat -c '%y %s %a' "$1")"; }

# Another program in front of the book: 12 KiB that are not our reader (an old executable).
{ printf 'MZ'; head -c 12286 /dev/zero | tr '\0' '\220'; } > "$work/other-program"
"$bin/quire" make "$src/book.toml" -o "$work/old-book" --reader "$work/other-program" >/dev/null
chmod a-wx "$work/old-book"
before=$(fingerprint "$work/old-book")

export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# Shows the book of FILE through the given command line, then closes it with Escape.
show_and_close() {
  "$@" & reader=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name '^E2E Book$' | head -n 1) \
    || fail "$*: the book's window did not appear"
  press "$win" Escape
  timeout 20 tail --pid=$reader -f /dev/null || fail "$*: did not end after Escape"
  wait $reader && code=0 || code=$?
  [ "$code" -eq 0 ] || fail "$*: ended with exit code $code"
  [ -z "$(ls -d "$TMPDIR"/quire-* 2>/dev/null)" ] || fail "$*: work files left behind"
}
show_and_close "$bin/quire-reader" "$work/old-book"
show_and_close "$bin/quire" open "$work/old-book"
[ "$(fingerprint "$work/old-book")" = "$before" ] || fail "the book file changed"

# The bare reader: its box, then exit 0.
"$bin/quire-reader" & reader=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^File error$' | head -n 1) \
  || fail "the bare reader's box did not appear"
press "$box" Return
timeout 20 tail --pid=$reader -f /dev/null || fail "the bare reader did not end"
wait $reader && code=0 || code=$?
[ "$code" -eq 0 ] || fail "bare reader ended with exit code $code"
echo "e2e open: 3 passed, 0 failed"
