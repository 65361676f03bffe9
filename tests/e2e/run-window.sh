#!/usr/bin/env bash
# End to end under a real window manager (openbox on a virtual X screen of 1280 x 800): books
# made by `quire make` run as programs and are checked as the window system sees them.
#  - an empty book title gives an empty caption (no program name in its place);
#  - the window, frame included, is centred on the screen;
#  - after a find hit the main window is active again, and the find dialog stays open;
#  - a book that forbids copying puts nothing on the clipboard or the primary selection, by
#    Ctrl+C or by selecting; one that allows it does, in a chapter paged for its length too,
#    where a triple click selects a line;
#  - at scale factor 2 the window, frame included, lies on the screen and Quit can be clicked.
# Usage: run-window.sh BIN_DIR SOURCE_DIR
set -euo pipefail
if [ -z "${QUIRE_E2E_SCREEN:-}" ]; then
  QUIRE_E2E_SCREEN=1 exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$0" "$@"
fi
bin=$1
src=$2
work=$(mktemp -d)
screen_w=1280
screen_h=800
fail() { echo "FAIL: $*" >&2; exit 1; }
passed=0
pass() { echo "ok: $*"; passed=$((passed + 1)); }

. "$src/window-support.sh"
start_openbox
trap 'kill $wm 2>/dev/null || true; rm -rf "$work"' EXIT

make_book() {  # name, then toml lines replacing the sample's
  local name=$1; shift
  sed "$@" "$src/book.toml" > "$work/$name.toml"
  cp "$src/chapter.txt" "$work/"
  "$bin/quire" make "$work/$name.toml" -o "$work/$name" --reader "$bin/quire-reader" >/dev/null
}
make_book book -e 's/^x//'
make_book untitled -e 's/^title = .*/title = ""/'
make_book nocopy -e 's/^allow-copy = .*/allow-copy = false/'

export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

scale=1
# Types "real" into the find dialog as a person would and presses Enter; waits (a while at
# most) for the main window to become active.
find_real() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  sleep 0.2
  xdotool type --delay 30 "real"
  xdotool key Return
  for _ in $(seq 20); do
    [ "$(xdotool getactivewindow)" = "$win" ] && break
    sleep 0.1
  done
}
# Drags over the start of the chapter text (the text box's first line).
select_with_mouse() {
  xdotool mousemove --window "$win" 37 27 mousedown 1 mousemove --window "$win" 200 28 \
    mousemove --window "$win" 300 28 mouseup 1
  sleep 0.3
}

# Item: an empty title gives an empty caption.
start "$work/untitled"
name=$(xprop -id "$win" _NET_WM_NAME WM_NAME)
grep -qx '_NET_WM_NAME(UTF8_STRING) = ' <<<"$name" || fail "caption not empty: $name"
grep -qx 'WM_NAME(STRING) = ' <<<"$name" || fail "caption not empty: $name"
finish
pass "an empty title gives an empty caption"

# Item: centred with its real frame.
start "$work/book"
geometry
[ "$fw" -gt "$cw" ] || fail "no frame around the window"
want_x=$(((screen_w - fw) / 2)); want_y=$(((screen_h - fh) / 2))
[ "$fx" -eq "$want_x" ] && [ "$fy" -eq "$want_y" ] ||
  fail "frame at $fx,$fy ${fw}x$fh, centred would be $want_x,$want_y"
pass "the window and its frame are centred"

# Item: after a find hit the keys go to the main window; the dialog stays open.
click 150 115             # the first chapter in the list
click $((151 + 52)) 404   # Find
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Find$' | head -n 1)
find_real "$dialog"
[ "$(xdotool getactivewindow)" = "$win" ] || fail "the find dialog kept the focus after a hit"
xdotool search --onlyvisible --name '^Find$' >/dev/null || fail "the find dialog closed"
pass "after a find hit the main window has the focus"

# Copying allowed: Ctrl+C copies the hit, and text selected with the mouse is the primary
# selection.
printf before | xclip -selection clipboard
sleep 0.2
xdotool key ctrl+c
sleep 0.3
[ "$(xclip -o -selection clipboard)" = "real" ] || fail "Ctrl+C did not copy"
select_with_mouse
case "$(xclip -o -selection primary 2>/dev/null)" in
  "A chapter"*) ;;
  *) fail "text selected with the mouse is not the primary selection" ;;
esac
finish
pass "a book that allows copying copies"

# Copying forbidden: neither the selection nor Ctrl+C lets the text out.
start "$work/nocopy"
click 150 115
click $((151 + 52)) 404
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Find$' | head -n 1)
printf before | xclip -selection primary
printf before | xclip -selection clipboard
find_real "$dialog"
xdotool key ctrl+c
sleep 0.3
[ "$(xclip -o -selection clipboard)" = "before" ] || fail "Ctrl+C copied a forbidden text"
select_with_mouse
primary=$(xclip -o -selection primary 2>/dev/null || true)
case "$primary" in
  *chapter*) fail "the primary selection carries a forbidden text: $primary" ;;
esac
finish
pass "a book that forbids copying lets nothing out"

# A chapter too long for the text box is paged: there too the mouse's selection is the primary
# selection (a triple click takes the line), and a book that forbids copying lets none out.
{ cat "$src/chapter.txt"; seq -f "Line %g of a long chapter." 20000; } > "$work/long.txt"
make_book long -e 's/^text = .*/text = "long.txt"/'
make_book longnocopy -e 's/^text = .*/text = "long.txt"/' -e 's/^allow-copy = .*/allow-copy = false/'
triple_click_first_line() {
  xdotool mousemove --window "$win" 100 27 click --repeat 3 --delay 80 1
  sleep 0.3
}
start "$work/long"
click 150 115
printf before | xclip -selection primary
triple_click_first_line
[ "$(xclip -o -selection primary 2>/dev/null)" = "A chapter read by a real program on a real screen." ] ||
  fail "a triple click in the paged chapter is not the primary selection: $(xclip -o -selection primary 2>/dev/null)"
select_with_mouse
case "$(xclip -o -selection primary 2>/dev/null)" in
  "A chapter"*) ;;
  *) fail "text selected with the mouse in the paged chapter is not the primary selection" ;;
esac
finish
start "$work/longnocopy"
click 150 115
printf before | xclip -selection primary
triple_click_first_line
select_with_mouse
primary=$(xclip -o -selection primary 2>/dev/null || true)
case "$primary" in
  *chapter*) fail "the paged chapter's primary selection carries a forbidden text: $primary" ;;
esac
finish
pass "a paged chapter's selection is the primary one, a triple click takes its line"

# At scale factor 2 the window does not fit 1280 x 800: it is drawn smaller, whole, on screen.
QT_SCALE_FACTOR=2 start "$work/book"
geometry
[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le $screen_w ] &&
  [ $((fy + fh)) -le $screen_h ] || fail "frame at $fx,$fy ${fw}x$fh is off the screen"
scale=$(awk -v w="$cw" 'BEGIN {print w / 632}')
click $((487 + 52)) 404   # Quit
timeout 20 tail --pid="$reader" -f /dev/null || fail "Quit did not end the book at scale 2"
wait "$reader" || fail "the book ended with an error"
pass "at scale 2 the whole window is on the screen and Quit works"

[ -z "$(ls -d "$TMPDIR"/quire-* 2>/dev/null)" ] || fail "work files left behind"
echo "e2e window: $passed passed, 0 failed"
