#!/usr/bin/env bash
# End to end: a book made by `quire make` runs as a program on a virtual X screen. A good book
# opens, closes with Escape, ends with exit code 0 and leaves no work directory; so does one with
# a background picture (read on a thread of its own while the toolkit starts, the picture decoded
# only once the toolkit is up); a book with a broken trailer shows its message box, ends with 0
# when the box is closed, and never shows the window.
# Usage: run-book.sh BIN_DIR SOURCE_DIR
set -euo pipefail
if [ -z "${QUIRE_E2E_SCREEN:-}" ]; then
  # A private virtual screen for this run, whatever display the caller has.
  QUIRE_E2E_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
bin=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A key typed as a person would, into the given window, until the program it should end has
# ended (no window manager here: the focus is set directly, then the key goes through the XTEST
# extension). The X focus is set at once, but a key that arrives before the toolkit has taken
# the focus in is lost, so the key is typed again, a fifth of a second apart, for at most 20
# seconds. Fails when the program is still running then.
press_until_ended() {
  local window=$1 key=$2 pid=$3
  for _ in $(seq 100); do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$key" 2>/dev/null || true
    timeout 0.2 tail --pid="$pid" -f /dev/null && return 0
  done
  return 1
}

"$bin/quire" make "$src/book.toml" -o "$work/book" --reader "$bin/quire-reader"
# The same book with a bitmap background of the window's size, written here.
python3 - "$work/back.bmp" <<'PY'
import struct, sys
width, height = 632, 453
row = (width * 3 + 3) & ~3
pixels = b"".join(bytes((x % 256, y % 256, 160)) for y in range(height) for x in range(width))
rows = b"".join(pixels[y * width * 3:(y + 1) * width * 3].ljust(row, b"\0") for y in range(height))
header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + rows)
PY
{ echo "background = \"$work/back.bmp\""; cat "$src/book.toml"; } >"$work/pictured.toml"
sed -i "s|^text = \"chapter.txt\"|text = \"$(cd "$src" && pwd)/chapter.txt\"|" "$work/pictured.toml"
"$bin/quire" make "$work/pictured.toml" -o "$work/pictured-book" --reader "$bin/quire-reader" \
  >/dev/null
cp "$work/book" "$work/broken-book"
printf 'JJJJ' | dd of="$work/broken-book" bs=1 seek=$(( $(stat -c %s "$work/book") - 4 )) \
  conv=notrunc status=none

export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# A good book: the window appears with the book's title, Escape (Quit has the focus) ends it.
"$work/book" & reader=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^E2E Book$' | head -n 1) \
  || fail "the book's window did not appear"
[ -n "$(ls -d "$TMPDIR"/quire-* 2>/dev/null)" ] || fail "no work directory while the book is open"
press_until_ended "$win" Escape $reader || fail "the book did not end after Escape"
wait $reader && code=0 || code=$?
[ "$code" -eq 0 ] || fail "good book ended with exit code $code"
[ -z "$(ls -d "$TMPDIR"/quire-* 2>/dev/null)" ] || fail "work files left behind: $(ls "$TMPDIR")"

# A background picture, decoded on the reading thread that starts before the toolkit: the window
# appears, the toolkit says nothing of its main thread (a picture decoded before the application
# object exists may make it take the reading's thread for its main one), and Escape ends it.
"$work/pictured-book" 2>"$work/pictured.err" & reader=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^E2E Book$' | head -n 1) \
  || fail "the pictured book's window did not appear"
press_until_ended "$win" Escape $reader || fail "the pictured book did not end after Escape"
wait $reader && code=0 || code=$?
[ "$code" -eq 0 ] || fail "pictured book ended with exit code $code"
if grep -q "main() thread" "$work/pictured.err"; then
  fail "the toolkit did not start on the main thread: $(cat "$work/pictured.err")"
fi
[ -z "$(ls -d "$TMPDIR"/quire-* 2>/dev/null)" ] || fail "work files left behind: $(ls "$TMPDIR")"

# A broken trailer: the message box, then exit 0; the book's window never shows.
"$work/broken-book" & reader=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^File error$' | head -n 1) \
  || fail "the message box did not appear"
if xdotool search --onlyvisible --name '^E2E Book$' >/dev/null 2>&1; then
  fail "the book's window showed for a broken book"
fi
press_until_ended "$box" Return $reader || fail "the broken book did not end"
wait $reader && code=0 || code=$?
[ "$code" -eq 0 ] || fail "broken book ended with exit code $code"
[ -z "$(ls -d "$TMPDIR"/quire-* 2>/dev/null)" ] || fail "work files left behind by the broken book"
echo "e2e: 3 passed, 0 failed"
