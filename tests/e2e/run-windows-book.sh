#!/usr/bin/env bash
# End to end on Windows: books made on Linux with `quire make --for windows` and `quire rehost
# --for windows` run as Windows programs under Wine on a virtual X screen. The window maps with
# a 632 x 453 client area and the book's title as caption; a click on a chapter shows it; To
# Clipboard puts exactly the chapter text on the X clipboard; Find opens the system's find
# dialog and a find-next selects the hit; a chapter sound reaches the media device by its type;
# Print reaches the system's print dialog; Ctrl+Page Up and Down step through the chapters; Quit ends with exit code 0 and leaves nothing in
# %TEMP%; a damaged book shows the start-up box; a chapter of 17 MiB in one line (past the 16 MiB
# the reader once held chapters to) is made and shown paged, and Find selects a word at its end.
# An old-layout book rehosted opens the same way, and so does a Unicode book, whose find folds case by Unicode's rule, and a Hebrew one is laid
# out right to left.
# At 144 DPI the window lays out the design at 150 %; on a screen below 480 x 320 it scrolls.
# `quire open` shows the same book in the Linux reader.
# The reader itself needs no DLL but those every Windows has.
# Usage: run-windows-book.sh BIN_DIR (quire, with quire-reader.exe beside it); WINEPREFIX names
# a prefix made ready by `wineboot --init` (scripts/test makes one a run).
set -euo pipefail
if [ -z "${QUIRE_E2E_SCREEN:-}" ]; then
  QUIRE_E2E_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
bin=$1
[ -f "$bin/quire-reader.exe" ] || { echo "FAIL: no $bin/quire-reader.exe" >&2; exit 1; }
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=wine64
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
temp_dir=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -iname temp | head -n 1)
[ -d "$temp_dir" ] || fail "no %TEMP% in the Wine prefix"

# The reader needs only DLLs every Windows 10 and 11 has in System32.
for dll in $(x86_64-w64-mingw32-objdump -p "$bin/quire-reader.exe" | sed -n 's/.*DLL Name: //p' \
               | tr 'A-Z' 'a-z'); do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | winmm.dll | shell32.dll | msvcrt.dll \
      | ole32.dll | usp10.dll) ;;
    *) fail "the reader needs $dll, which not every Windows has" ;;
  esac
done

# The book: two chapters, the second with a sound, copying and printing allowed.
printf 'The first line of the first chapter.\nA line with the target word in it.\n' \
  > "$work/one.txt"
printf 'Second chapter, with a sound.\n' > "$work/two.txt"
python3 - "$work/bell.wav" <<'EOF'
import struct, sys
samples = bytes(128 + (i % 16) * 4 for i in range(4000))
fmt = struct.pack('<HHIIHH', 1, 1, 8000, 8000, 1, 8)
data = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(samples)) + samples
open(sys.argv[1], 'wb').write(b'RIFF' + struct.pack('<I', len(data)) + data)
EOF
cat > "$work/book.toml" <<'EOF'
title = "Windows Book"
subtitle = "Made on Linux"
allow-copy = true
allow-print = true
show-instruction = true

[[chapter]]
title = "First Chapter"
text = "one.txt"

[[chapter]]
title = "Second Chapter"
text = "two.txt"
sound = "bell.wav"
EOF
"$bin/quire" make "$work/book.toml" -o "$work/book.exe" --for windows 2>"$work/make.err" \
  || { cat "$work/make.err" >&2; fail "quire make --for windows failed"; }
# A chapter of 17 MiB in one line with a word at its end, past the 16 MiB the reader once held
# chapters to: made behind the Windows reader, whose view pages it.
{ head -c $((17 << 20)) /dev/zero | tr '\0' x; printf ' needle\n'; } > "$work/big.txt"
printf 'title = "Big Book"\nallow-copy = true\n\n[[chapter]]\ntitle = "Big Chapter"\ntext = "big.txt"\n' \
  > "$work/big.toml"
"$bin/quire" make "$work/big.toml" -o "$work/big.exe" --for windows 2>"$work/big.err" \
  || { cat "$work/big.err" >&2; fail "quire make --for windows refused a 17 MiB chapter"; }
rm -f "$work/big.txt"
cp "$work/book.exe" "$work/damaged.exe"
printf 'JJJJ' | dd of="$work/damaged.exe" bs=1 seek=$(( $(stat -c %s "$work/book.exe") - 4 )) \
  conv=notrunc status=none

# An old-layout book: another program in front, items in another order with gaps between them,
# Windows paths as item names; rehosted behind the Windows reader.
python3 - "$work/old.exe" <<'EOF'
import sys
old = bytearray(b'MZ' + bytes(range(256)) * 40)
def add(b):
    old.extend(b'\0' * 13)
    start = len(old); old.extend(b); return start, len(old)
two = add(b'Old second chapter.\r\n')
one = add(b'Old first chapter text.\r\nIts second line.\r\n')
lines = [b'Old Book', b'From an old reader', b'silver', b'maroon', b'[none]', b'0', b'0',
         b'[none]', b'0', b'0', b'1', b'0', b'1']
for title, r in ((b'Old One', one), (b'Old Two', two)):
    lines += [title, b'C:\\BOOK\\CH.TXT', str(r[0]).encode(), str(r[1]).encode(), b'[none]', b'0',
              b'0', b'[none]', b'0', b'0']
block = b''.join(l + b'\r\n' for l in lines)
old.extend(block + len(block).to_bytes(4, 'little') + b'jjjj')
open(sys.argv[1], 'wb').write(old)
EOF
"$bin/quire" rehost "$work/old.exe" -o "$work/rehosted.exe" --for windows 2>"$work/rehost.err" \
  || { cat "$work/rehost.err" >&2; fail "quire rehost --for windows failed"; }

# The program's window by its exact caption, once mapped.
window_named() {
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
# Clicks at a point of the client area of window (no window manager: window and client are one).
click() {
  local window=$1 x=$2 y=$3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + x)) $((Y + y)) click 1
}
# Waits until the caption of window reads text.
caption_becomes() {
  local window=$1 text=$2
  for _ in $(seq 100); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$text" ] && return 0
    sleep 0.1
  done
  return 1
}
# Waits until the X clipboard holds exactly the bytes of file.
clipboard_becomes() {
  for _ in $(seq 50); do
    xclip -o -selection clipboard > "$work/clip" 2>/dev/null || true
    cmp -s "$work/clip" "$1" && return 0
    sleep 0.1
  done
  echo "clipboard: $(od -c "$work/clip" | head -n 5)" >&2
  return 1
}
# Find in window: the dialog opens, needle is typed (with a fourth argument pasted from the X
# clipboard, as Wine's keyboard under xdotool takes ASCII only) and found, and the hit is
# selected: To Clipboard then gives exactly the text hit.
find_selects() {
  local window=$1 needle=$2 hit=$3 dialog
  click "$window" $find_x $button_y
  dialog=$(window_named "Find") || { echo "Find did not open the find dialog" >&2; return 1; }
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  if [ $# -gt 3 ]; then
    printf '%s' "$needle" | xclip -selection clipboard -i
    sleep 0.2
    xdotool key ctrl+v
    sleep 0.3
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  else
    xdotool type --delay 20 "$needle"
  fi
  xdotool key Return
  printf '%s' "$hit" > "$work/hit"
  click "$window" $clip_x $button_y
  clipboard_becomes "$work/hit"
}
# The program pid ends with exit code 0 and leaves nothing in %TEMP%; what names the run.
ends_cleanly() {
  local pid=$1 what=$2 code
  timeout 20 tail --pid="$pid" -f /dev/null || fail "$what did not end"
  wait "$pid" && code=0 || code=$?
  [ "$code" -eq 0 ] || fail "$what ended with exit code $code"
  [ -z "$(ls -A "$temp_dir")" ] || fail "$what left in %TEMP%: $(ls -A "$temp_dir")"
}

# Positions of the design (client pixels): first and second list entries, the buttons.
entry_x=140 first_entry_y=114 second_entry_y=136
button_y=404 ok_x=90 find_x=203 clip_x=315 print_x=427 quit_x=539

# The made book.
WINEDEBUG=-all,trace+mci "$wine64" "$work/book.exe" 2>"$work/book.log" & reader=$!
win=$(window_named "Windows Book") || fail "the book's window did not map with its title"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH x $HEIGHT" = "632 x 453" ] || fail "client area $WIDTH x $HEIGHT, not 632 x 453"
[ -n "$(ls -A "$temp_dir")" ] || fail "no work directory in %TEMP% while the book is open"
# The program's icon, which Wine hands to X from the window class.
xprop -id "$win" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window has no 32 x 32 icon"

click "$win" $entry_x $first_entry_y
caption_becomes "$win" "First Chapter" || fail "a click on the first chapter did not open it"
click "$win" $clip_x $button_y
# Wine hands Windows text to X11 with its CR LF line ends as LF.
clipboard_becomes "$work/one.txt" || fail "To Clipboard did not copy exactly the chapter text"

find_selects "$win" "TARGET" "target" || fail "find-next did not select the hit"

click "$win" $ok_x $button_y
caption_becomes "$win" "Windows Book" || fail "Return To Menu did not bring the menu back"
click "$win" $entry_x $second_entry_y
caption_becomes "$win" "Second Chapter" || fail "a click on the second chapter did not open it"
# Wine has no sound device here: what is checked is that the sound reached the media device
# by its type, from its work file.
for _ in $(seq 50); do
  grep -qiE 'mciSendStringW \(L"open .*bell\.wav.* type waveaudio' "$work/book.log" && break
  sleep 0.1
done
grep -qiE 'mciSendStringW \(L"open .*bell\.wav.* type waveaudio' "$work/book.log" \
  || fail "the chapter sound did not reach the waveaudio device"

# The added keys: Ctrl+Page Up and Down step through the chapters.
press_until_caption() {
  local window=$1 key=$2 text=$3
  for _ in $(seq 20); do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$key"
    caption_becomes "$window" "$text" 2>/dev/null && return 0
  done
  return 1
}
press_until_caption "$win" ctrl+Prior "First Chapter" || fail "Ctrl+Page Up did not step back"
press_until_caption "$win" ctrl+Next "Second Chapter" || fail "Ctrl+Page Down did not step on"

# Wine has no printer here: Print must reach the system's print dialog (Wine says it has no
# printer in a box of its own); closing it leaves the reader as it was.
before=$(xdotool search --onlyvisible --name '.' | sort)
click "$win" $print_x $button_y
dialog=
for _ in $(seq 100); do
  dialog=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name '.' | sort) | head -n 1)
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || fail "Print did not bring up the print dialog"
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '.' | grep -qx "$dialog" || break
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key Escape
  sleep 0.2
done
kill -0 $reader 2>/dev/null || fail "the reader ended after the print dialog"

click "$win" $quit_x $button_y
ends_cleanly $reader "the book, after Quit,"

# The 17 MiB chapter opens (paged) under its title, and Find selects the word at its end: To
# Clipboard gives exactly that word.
"$wine64" "$work/big.exe" & reader=$!
win=$(window_named "Big Book") || fail "the book of a 17 MiB chapter did not map"
click "$win" $entry_x $first_entry_y
caption_becomes "$win" "Big Chapter" || fail "a click on the 17 MiB chapter did not open it"
find_selects "$win" "NEEDLE" "needle" || fail "find-next did not select the word at the end of 17 MiB"
click "$win" $quit_x $button_y
ends_cleanly $reader "the book of a 17 MiB chapter, after Quit,"

# A damaged book: the start-up box with the old texts, then exit 0; no window.
"$wine64" "$work/damaged.exe" & reader=$!
box=$(window_named "File error") || fail "the damaged book showed no start-up box"
if xdotool search --onlyvisible --name '^Windows Book$' >/dev/null 2>&1; then
  fail "the damaged book's window showed"
fi
for _ in $(seq 50); do
  xdotool windowfocus --sync "$box" 2>/dev/null || true
  xdotool key Return
  timeout 0.2 tail --pid=$reader -f /dev/null && break
done
ends_cleanly $reader "the damaged book"

# The rehosted old book opens the same way.
"$wine64" "$work/rehosted.exe" & reader=$!
win=$(window_named "Old Book") || fail "the rehosted book's window did not map with its title"
click "$win" $entry_x $first_entry_y
caption_becomes "$win" "Old One" || fail "a click on the rehosted book's chapter did not open it"
click "$win" $clip_x $button_y
printf 'Old first chapter text.\nIts second line.\n' > "$work/old-one.txt"
clipboard_becomes "$work/old-one.txt" || fail "the rehosted chapter was not copied exactly"
click "$win" $quit_x $button_y
ends_cleanly $reader "the rehosted book, after Quit,"
# A Unicode book (its texts hold what Windows-1252 cannot): the caption is its UTF-8 title, a
# chapter opens under its title, To Clipboard gives exactly its text, and a lower-case find
# text selects the upper-case hit, by Unicode case folding.
# Makes $work/NAME.exe from $work/NAME/: one chapter (text: its bytes), copying allowed.
make_one_chapter_book() {
  local name=$1 title=$2 chapter=$3 text=$4
  mkdir -p "$work/$name"
  printf '%s' "$text" > "$work/$name/one.txt"
  printf 'title = "%s"\nallow-copy = true\n\n[[chapter]]\ntitle = "%s"\ntext = "one.txt"\n' \
    "$title" "$chapter" > "$work/$name/book.toml"
  "$bin/quire" make "$work/$name/book.toml" -o "$work/$name.exe" --for windows \
    2>"$work/make.err" || { cat "$work/make.err" >&2; fail "quire make of the $name book failed"; }
}
make_one_chapter_book unicode "Книга Ελληνικά 日本語" "Глава первая" \
  $'Первая строка: αβγ 日本語.\nСлово ЦЕЛЬ здесь, DÉJÀ VU.\n'
"$wine64" "$work/unicode.exe" & reader=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name 'Книга' | head -n 1) ||
  fail "the Unicode book's window did not map"
caption_becomes "$win" "Книга Ελληνικά 日本語" || fail "the Unicode book's caption is not its title"
click "$win" $entry_x $first_entry_y
caption_becomes "$win" "Глава первая" || fail "a click on the Unicode chapter did not open it"
click "$win" $clip_x $button_y
clipboard_becomes "$work/unicode/one.txt" || fail "the Unicode chapter was not copied exactly"
# Wine's find dialog hands its text through the ANSI code page (1252 here), so a Cyrillic find
# text arrives as "????": the find text is Latin, beyond ASCII, which the Windows-1252 rule
# would not fold.
find_selects "$win" "déjà" "DÉJÀ" paste ||
  fail "a lower-case find text beyond ASCII did not select the upper-case hit"
click "$win" $quit_x $button_y
ends_cleanly $reader "the Unicode book, after Quit,"

# On a screen smaller than the smallest one the window is fitted into (320 x 240 against 480 x
# 320), the window keeps that scale, shows what fits on the screen and scrolls the rest: after
# its bars' arrows are pressed to their ends, the Quit button, beyond the view at first, stands
# at the view's bottom-right corner and a click there ends the book. Wine's desktop keeps the
# screen it started on, so the prefix's processes end before and after.
wineserver -k 2>/dev/null || true
QUIRE_BOOK="$work/book.exe" xvfb-run -a -s "-screen 0 320x240x24 -nolisten tcp" bash -c '
  set -eu
  "$0" "$QUIRE_BOOK" & reader=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Windows Book\$" | head -n 1)
  [ -n "$win" ] || { echo "FAIL: the book did not map on a 320 x 240 screen" >&2; exit 1; }
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ $((X + WIDTH)) -le 320 ] && [ $((Y + HEIGHT)) -le 240 ] ||
    { echo "FAIL: the window ($WIDTH x $HEIGHT at $X,$Y) is beyond the screen" >&2; exit 1; }
  # The arrows: the vertical bar'"'"'s lower one, the horizontal bar'"'"'s right one.
  for _ in $(seq 12); do
    xdotool mousemove $((X + WIDTH - 8)) $((Y + HEIGHT - 24)) click 1
    xdotool mousemove $((X + WIDTH - 24)) $((Y + HEIGHT - 8)) click 1
    sleep 0.1
  done
  xdotool mousemove $((X + WIDTH - 50)) $((Y + HEIGHT - 25)) click 1
  timeout 20 tail --pid=$reader -f /dev/null ||
    { echo "FAIL: the Quit button was not there after scrolling to the end" >&2; exit 1; }
  wait $reader' "$wine64" || fail "the window on a small screen did not scroll its components"
wineserver -k 2>/dev/null || true

# A right-to-left book (Hebrew), read back from the screen: its list entry stands at the
# list's right; in the chapter the Hebrew paragraph ends at the text's right edge and the Latin
# one below starts at its left; a drag from the Hebrew line's right end leftward selects its
# first letters (the Latin word inside it standing where the line's direction puts it), so To
# Clipboard gives the start of the line.
hebrew_line='שלום עולם, Quire זה ספר'
make_one_chapter_book rtl "ספר עברי" "פרק ראשון" "$hebrew_line"$'\nLatin line.\n'
"$wine64" "$work/rtl.exe" & reader=$!
win=$(window_named "ספר עברי") || fail "the Hebrew book's window did not map"
ink_in() {  # ink_in TOP BOTTOM LEFT RIGHT: "left right" of what is drawn there, now
  sleep 0.5
  xwd -silent -id "$win" > "$work/rtl.xwd"
  python3 "$(dirname "$0")/ink.py" "$work/rtl.xwd" "$@"
}
# The list's inside: 88 to 545 across; the first entry's row.
read -r left _ < <(ink_in $((first_entry_y - 5)) $((first_entry_y + 5)) 92 541)
[ "$left" != none ] && [ "$left" -gt 316 ] ||
  fail "the Hebrew list entry does not stand at the list's right (ink from $left)"
click "$win" $entry_x $first_entry_y
caption_becomes "$win" "פרק ראשון" || fail "a click on the Hebrew chapter did not open it"
# The text's inside: 36 to 564 across (its scroll bar at the right); the first line from 24
# down, the second below it.
read -r left right < <(ink_in 26 36 36 564)
[ "$left" != none ] && [ "$left" -gt 300 ] && [ "$right" -gt 545 ] ||
  fail "the Hebrew paragraph is not at the text's right edge (ink $left to $right)"
read -r left _ < <(ink_in 44 52 36 564)
[ "$left" != none ] && [ "$left" -lt 60 ] ||
  fail "the Latin paragraph is not at the text's left edge (ink from $left)"
printf 'none' | xclip -selection clipboard -i
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 562)) $((Y + 31)) mousedown 1 mousemove $((X + 520)) $((Y + 31)) \
  sleep 0.2 mouseup 1
click "$win" $clip_x $button_y
copied=
for _ in $(seq 50); do
  copied=$(xclip -o -selection clipboard 2>/dev/null || true)
  [ "$copied" != none ] && break
  sleep 0.1
done
[ -n "$copied" ] && [ "${hebrew_line#"$copied"}" != "$hebrew_line" ] ||
  fail "a drag from the Hebrew line's right end did not select its start (copied: $copied)"
click "$win" $quit_x $button_y
ends_cleanly $reader "the Hebrew book, after Quit,"

# At 144 DPI (150 %), as a monitor of that density has it: the reader declares itself aware of
# each monitor's DPI, so Windows hands it device pixels, and it lays out the design at 1.5
# device pixels a logical one: a 948 x 680 client area, and a chapter entry where the design
# puts it, scaled. (Wine takes the DPI from the prefix's setting at a program's start.)
"$wine64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
"$wine64" "$work/book.exe" & reader=$!
win=$(window_named "Windows Book") || fail "the book's window did not map at 144 DPI"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH x $HEIGHT" = "948 x 680" ] || fail "client area at 144 DPI $WIDTH x $HEIGHT, not 948 x 680"
click "$win" $((entry_x * 3 / 2)) $((first_entry_y * 3 / 2))
caption_becomes "$win" "First Chapter" || fail "a click on the first chapter at 144 DPI did not open it"
click "$win" $((quit_x * 3 / 2)) $((button_y * 3 / 2))
ends_cleanly $reader "the book at 144 DPI, after Quit,"
"$wine64" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1

# The same Windows book read on Linux: `quire open` shows its contents in the Linux reader, in
# place, whatever program stands in front of them.
linux_tmp=$work/linux-tmp
mkdir -p "$linux_tmp"
QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy TMPDIR=$linux_tmp "$bin/quire" open "$work/book.exe" &
reader=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Windows Book$' | head -n 1) ||
  fail "quire open did not show the Windows book in the Linux reader"
xdotool windowfocus --sync "$win"
sleep 0.3
xdotool key Escape
timeout 20 tail --pid=$reader -f /dev/null || fail "quire open of the Windows book did not end"
wait $reader && code=0 || code=$?
[ "$code" -eq 0 ] || fail "quire open of the Windows book ended with exit code $code"
[ -z "$(ls -A "$linux_tmp")" ] || fail "quire open of the Windows book left work files"
echo "windows book: all checks passed"
