#!/usr/bin/env bash
# End to end on screens smaller than the window, under a real window manager (openbox): at
# 600 x 400 and at 480 x 320 the window is drawn scaled down as a whole and hit-tested at the
# same scale. For each screen:
#  - the window, frame included, lies on the screen, its client area scaled alike both ways;
#  - the title is drawn whole inside the client area, centred as designed (not cut off);
#  - every component is drawn where it is designed, scaled: the chapter list and Quit in the
#    menu, the text box and the row of five buttons in a chapter;
#  - a click on each chapter entry opens that chapter (its title becomes the caption), and a
#    click on Return To Menu goes back;
#  - a click on Quit ends the book.
# On a screen smaller still (320 x 240) the window keeps the scale it has on 480 x 320 and
# shows what fits of its client area: the chapter list is drawn at that scale, scroll bars
# bring the rest into view, and Quit, scrolled to, ends the book.
# "600x400-late" starts the window manager only once the window is shown, so that its frame is
# learnt late: the window is fitted again, and all of the above holds as before.
# Usage: run-small-screens.sh BIN_DIR SOURCE_DIR [WIDTHxHEIGHT[-late]]
set -euo pipefail
bin=$1
src=$2
if [ -z "${3:-}" ]; then
  for size in 600x400 480x320 320x240 600x400-late; do
    xvfb-run -a -s "-screen 0 ${size%-late}x24 -nolisten tcp" "$0" "$bin" "$src" "$size"
  done
  echo "e2e small screens: 4 passed, 0 failed"
  exit 0
fi
late=no
[ "${3%-late}" != "$3" ] && late=yes
size=${3%-late}
screen_w=${size%x*}
screen_h=${size#*x}
work=$(mktemp -d)
fail() { echo "FAIL ($size): $*" >&2; exit 1; }

. "$src/window-support.sh"
wm=""
[ "$late" = yes ] || start_openbox
trap '[ -n "$wm" ] && kill $wm 2>/dev/null; rm -rf "$work"' EXIT

# Five chapters: the tall list (top 80).
cp "$src/chapter.txt" "$work/"
{
  sed '/^\[\[chapter\]\]/,$d' "$src/book.toml"
  for n in 1 2 3 4 5; do
    printf '[[chapter]]\ntitle = "Chapter %s"\ntext = "chapter.txt"\n\n' "$n"
  done
} > "$work/book.toml"
"$bin/quire" make "$work/book.toml" -o "$work/book" --reader "$bin/quire-reader" >/dev/null

export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
if [ "$late" = yes ]; then
  # Shown on a screen without a window manager, which then starts and frames the window.
  "$work/book" & reader=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$reader" >/dev/null 2>&1 && break
    sleep 0.05
  done
  start_openbox
  find_window "$work/book"
else
  start "$work/book"
fi
geometry
[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$screen_w" ] &&
  [ $((fy + fh)) -le "$screen_h" ] || fail "frame at $fx,$fy ${fw}x$fh is off the screen"
# Ink in the rows TOP..BOTTOM (logical) of a dump spans LEFT..RIGHT (logical), scaled, to
# within 3 pixels: the component there is drawn at the window's scale, where it is hit.
drawn() {
  local what=$1 file=$2 top=$3 bottom=$4 l=$5 r=$6 ink_l ink_r
  read -r ink_l ink_r < <(python3 "$src/ink.py" "$file" \
    "$(awk -v v="$top" -v s="$scale" 'BEGIN {printf "%d", v * s + 1}')" \
    "$(awk -v v="$bottom" -v s="$scale" 'BEGIN {printf "%d", v * s - 1}')")
  [ "$ink_l" != none ] || fail "$what not drawn"
  awk -v a="$ink_l" -v b="$ink_r" -v l="$l" -v r="$r" -v s="$scale" \
    'BEGIN {dl = a - l * s; dr = b + 1 - r * s; exit !(dl < 3 && dl > -3 && dr < 3 && dr > -3)}' ||
    fail "$what drawn at $ink_l..$ink_r, not at the scaled $l..$r"
}
if [ "$screen_w" -lt 480 ] || [ "$screen_h" -lt 320 ]; then
  # The scale of a 480 x 320 screen with this frame, and the part of the client area shown.
  scale=$(awk -v f="$((fl + fr))" -v g="$((ft + fb))" \
    'BEGIN {a = (480 - f) / 632; b = (320 - g) / 453; print a < b ? a : b}')
  shown_w=$(awk -v w="$cw" -v s="$scale" 'BEGIN {printf "%d", w / s}')
  shown_h=$(awk -v h="$ch" -v s="$scale" 'BEGIN {printf "%d", h / s}')
  [ "$shown_w" -lt 632 ] && [ "$shown_h" -lt 453 ] ||
    fail "client area ${cw}x$ch shows the whole window at the smallest scale"
  xwd -silent -id "$win" -out "$work/menu.xwd"
  # The chapter list's left edge, at the smallest scale.
  read -r left _ < <(python3 "$src/ink.py" "$work/menu.xwd" \
    "$(awk -v s="$scale" 'BEGIN {printf "%d", 150 * s}')" \
    "$(awk -v s="$scale" 'BEGIN {printf "%d", 250 * s}')")
  awk -v a="$left" -v s="$scale" 'BEGIN {d = a - 88 * s; exit !(d < 3 && d > -3)}' ||
    fail "the chapter list's edge at $left, not at the scaled 88"
  echo "ok: window ${cw}x$ch shows ${shown_w}x$shown_h of the client area at scale $scale"
  # Page the bars to their ends through their troughs; Quit then ends at the view's corner.
  bar=16
  for _ in 1 2 3 4; do
    click $((shown_w - bar / 2)) $((shown_h - 3 * bar))
    click $((shown_w - 3 * bar)) $((shown_h - bar / 2))
  done
  click $((shown_w - bar - 52)) $((shown_h - bar - 12))   # Quit, scrolled into view
  timeout 20 tail --pid="$reader" -f /dev/null || fail "Quit, scrolled to, did not end the book"
  wait "$reader" || fail "the book ended with an error"
  echo "ok: the scroll bars bring Quit into view, and it ends the book"
  exit 0
fi

scale=$(awk -v w="$cw" 'BEGIN {print w / 632}')
awk -v w="$cw" -v h="$ch" 'BEGIN {d = w / 632 - h / 453; exit !(d < 0.01 && d > -0.01)}' ||
  fail "client area ${cw}x$ch is not the window scaled alike both ways"
echo "ok: window ${cw}x$ch (scale $scale) with its frame on the screen"

# The title (top 8, about 30 high) is drawn whole and centred on the window's outer width.
xwd -silent -id "$win" -out "$work/menu.xwd"
read -r left right < <(python3 "$src/ink.py" "$work/menu.xwd" \
  "$(awk -v s="$scale" 'BEGIN {printf "%d", 8 * s}')" \
  "$(awk -v s="$scale" 'BEGIN {printf "%d", 36 * s}')")
[ "$left" != none ] || fail "no title drawn"
[ "$left" -gt 0 ] && [ "$right" -lt $((cw - 1)) ] || fail "title cut off: ink $left..$right"
awk -v l="$left" -v r="$right" -v w="$cw" -v s="$scale" -v f="$((fl + fr))" \
  'BEGIN {d = (l + r + 1) / 2 - (w + f * s) / 2; exit !(d < 4 && d > -4)}' ||
  fail "title not centred: ink $left..$right in $cw"
echo "ok: the title is drawn whole and centred (ink $left..$right of $cw)"

# Five chapters: the list at 88, 80, 457 x 290; the buttons at 392, 25 high, from 39 to 592.
drawn "the chapter list" "$work/menu.xwd" 80 370 88 545
drawn "Quit" "$work/menu.xwd" 392 417 487 592
click 300 $((80 + 2 + 11))
xwd -silent -id "$win" -out "$work/chapter.xwd"
drawn "the text box" "$work/chapter.xwd" 20 376 32 585
drawn "the buttons" "$work/chapter.xwd" 392 417 39 592
click $((39 + 52)) 404   # Return To Menu
echo "ok: the list and Quit in the menu, the text box and the buttons in a chapter, all scaled"

caption() { xdotool getwindowname "$win"; }

row_h=${QUIRE_E2E_ROW_HEIGHT:-22}
for n in 1 2 3 4 5; do
  click 300 $((80 + 2 + (n - 1) * row_h + row_h / 2))
  [ "$(caption)" = "Chapter $n" ] || fail "a click on entry $n opened \"$(caption)\""
  click $((39 + 52)) 404   # Return To Menu
  [ "$(caption)" = "E2E Book" ] || fail "Return To Menu left \"$(caption)\""
done
echo "ok: a click on each chapter entry opens that chapter"

click $((487 + 52)) 404   # Quit
timeout 20 tail --pid="$reader" -f /dev/null || fail "Quit did not end the book"
wait "$reader" || fail "the book ended with an error"
echo "ok: Quit ends the book"
