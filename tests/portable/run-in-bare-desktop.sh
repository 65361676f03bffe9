#!/usr/bin/env bash
# Runs a book made by the portable `quire` on a bare Debian 12 desktop: a root of minbase plus
# GTK 3, one font and the sound client libraries, with no Qt and no SDL. The root is made once
# with debootstrap and cached; the host's Xvfb screen is bound into it.
#
#   tests/portable/run-in-bare-desktop.sh [BIN_DIR]     (default build-portable/bin)
#   tests/portable/run-in-bare-desktop.sh --book BOOK TITLE
#
# Shows: the reader needs only libraries present in that root; the window maps and the menu is
# painted; a WAV chapter sound reaches SDL's disk driver; Escape exits with 0 and the work
# directory is gone. With --book it runs a book made elsewhere (scripts/test-deb passes one made
# by the installed package) whose caption is TITLE: the same checks but the sound. Needs root
# (chroot, bind mounts).
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD
given_book=
title="Bare Desktop"
if [ "${1:-}" = "--book" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --book BOOK TITLE" >&2; exit 2; }
  given_book=$(realpath "$2")
  title=$3
else
  bin=$(realpath "${1:-build-portable/bin}")
fi
cache=${QUIRE_PORTABLE_CACHE:-/var/cache/quire-portable}
bare=$cache/bare-desktop-bookworm
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
mirror=${mirror:-http://deb.debian.org/debian}

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ ! -f "$bare/.complete" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -qq --no-install-recommends debootstrap
  rm -rf "$bare"
  echo "bare desktop: debootstrap into $bare (once)"
  debootstrap --variant=minbase bookworm "$bare" "$mirror" >"$cache/bare-desktop.log" 2>&1 ||
    { tail -20 "$cache/bare-desktop.log"; fail "debootstrap"; }
  # apt inside the root resolves what debootstrap cannot (GTK's session bus is a virtual package).
  chroot "$bare" /usr/bin/env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    --no-install-recommends libgtk-3-0 fonts-dejavu-core libasound2 libpulse0 \
    >>"$cache/bare-desktop.log" 2>&1 || { tail -20 "$cache/bare-desktop.log"; fail "apt-get in the root"; }
  touch "$bare/.complete"
fi
# The root's shared libraries, read once (grep -q in a pipe would cut ldconfig off early).
root_libraries=$(chroot "$bare" /sbin/ldconfig -p | awk 'NR > 1 {print $1}')
for absent in libQt6Core.so.6 libSDL2-2.0.so.0 libSDL2_mixer-2.0.so.0; do
  if grep -qx "$absent" <<<"$root_libraries"; then fail "the bare root has $absent"; fi
done

# 1. Every library the reader names is in the root (a book's reader is its own program).
reader_file=${given_book:-${bin:-}/quire-reader}
echo "== readelf -d $(basename "$reader_file") (NEEDED)"
needed=$(readelf -d "$reader_file" | awk '/NEEDED/ {gsub(/[\[\]]/, "", $5); print $5}')
echo "$needed"
for lib in $needed; do
  [ "$lib" = ld-linux-x86-64.so.2 ] && [ -e "$bare/lib64/$lib" ] && continue
  grep -qx "$lib" <<<"$root_libraries" || fail "$lib is not in the bare root"
done
echo "every needed library is present in the bare root"

# 2. A book with a WAV chapter sound, made by the portable quire.
work=$(mktemp -d)
trap 'umount -l "$bare/tmp/.X11-unix" 2>/dev/null || true; umount -l "$bare/quire" 2>/dev/null || true;
      [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
python3 - "$work/bell.wav" <<'EOF'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(i * 0.12))) for i in range(22050)))
EOF
printf 'The bell rings.\n' >"$work/bell.txt"
cat >"$work/book.toml" <<'EOF'
title = "Bare Desktop"
subtitle = "A portable book"
window-colour = "navy"
text-colour = "white"
allow-copy = true
allow-print = true
show-instruction = true
[[chapter]]
title = "The Bell"
text = "bell.txt"
sound = "bell.wav"
EOF
if [ -n "$given_book" ]; then
  cp "$given_book" "$work/book"
  chmod +x "$work/book"
else
  "$bin/quire" make "$work/book.toml" -o "$work/book" >/dev/null
  "$bin/quire" list "$work/book" | head -3
fi

# 3. Run it in the root on an Xvfb screen: map, menu painted, chapter sound, Escape.
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# A loaded machine may take seconds to start the server.
for _ in $(seq 300); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
[ -S "/tmp/.X11-unix/X${display#:}" ] || fail "Xvfb did not start on $display"
mkdir -p "$bare/tmp/.X11-unix" "$bare/quire"
mount --bind /tmp/.X11-unix "$bare/tmp/.X11-unix"
mount --bind "$work" "$bare/quire"
mountpoint -q "$bare/proc" || mount -t proc proc "$bare/proc"

chroot "$bare" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp DISPLAY="$display" \
  QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/quire/sound.raw TMPDIR=/tmp \
  /quire/book >"$work/reader.log" 2>&1 &
reader=$!

wait_for_window() {
  for _ in $(seq 100); do
    id=$(DISPLAY=$display xdotool search --name "$title" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
window=$(wait_for_window) || { cat "$work/reader.log"; fail "the window never mapped"; }
echo "window $window mapped: $(DISPLAY=$display xdotool getwindowname "$window")"
sleep 0.5
DISPLAY=$display xwd -silent -id "$window" -out "$work/menu.xwd" 2>/dev/null || true
coloured=$(python3 - "$work/menu.xwd" <<'EOF' 2>/dev/null || echo 0
import sys
data = open(sys.argv[1], "rb").read()
print(len(set(data[-200000:])))
EOF
)
echo "menu painted: $coloured distinct byte values in the window's image"
[ "${coloured:-0}" -gt 4 ] || fail "the menu was not painted"

# From Quit, Tab moves on until the chapter list has the focus; Down there opens chapter 1.
if [ -z "$given_book" ]; then
  for _ in $(seq 8); do
    DISPLAY=$display xdotool windowfocus --sync "$window" key Tab key Down
    for _ in $(seq 20); do [ -s "$work/sound.raw" ] && break 2; sleep 0.1; done
  done
  [ -s "$work/sound.raw" ] || { cat "$work/reader.log"; fail "no sound reached SDL's disk driver"; }
  echo "chapter sound: $(stat -c %s "$work/sound.raw") bytes written by SDL's disk driver"
else
  echo "(a book made elsewhere: its chapters and sounds are not checked here)"
fi

# The text box keeps Escape; Tab moves to a button, where Escape quits.
DISPLAY=$display xdotool windowfocus --sync "$window" key Tab key Escape
status=0
timeout 20 tail --pid="$reader" -f /dev/null || fail "the book did not end after Escape"
wait "$reader" || status=$?
echo "exit status $status"
[ "$status" -eq 0 ] || { cat "$work/reader.log"; fail "exit status $status"; }
left=$(find "$bare/tmp" -maxdepth 1 -name 'quire-*' | wc -l)
[ "$left" -eq 0 ] || fail "work directory left behind in the root's /tmp"
echo "no work directory left"
umount "$bare/proc" 2>/dev/null || true
echo "PASS: the portable book runs on the bare desktop"
