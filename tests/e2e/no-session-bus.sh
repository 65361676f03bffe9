#!/usr/bin/env bash
# End to end: a book opened on an X screen where the session names no bus (no
# DBUS_SESSION_BUS_ADDRESS, no XDG_RUNTIME_DIR, as under ssh or cron) starts none. Where the
# bus library can launch one for the display (dbus-launch), a bus started for the reader would
# outlive it and leave dbus-1/services in the reader's work folder. After Escape nothing is
# left in TMPDIR and no process of the run is still there.
# The launcher is /usr/bin/dbus-launch; without it QUIRE_TEST_DBUS_LAUNCH may name a copy,
# which is put in its place for this run alone (a private mount namespace, as root), so that
# the machine's other programs never launch buses. Without either the test is skipped (77).
# Usage: no-session-bus.sh BIN_DIR SOURCE_DIR
set -euo pipefail
if [ ! -x /usr/bin/dbus-launch ] && [ -z "${QUIRE_E2E_LAUNCHER_SET:-}" ]; then
  launcher=${QUIRE_TEST_DBUS_LAUNCH:-}
  if [ -z "$launcher" ] || [ ! -x "$launcher" ] || ! command -v unshare >/dev/null; then
    echo "SKIP: no dbus-launch here (set QUIRE_TEST_DBUS_LAUNCH to a copy of one)"; exit 77
  fi
  extra=$(mktemp -d)
  cp "$launcher" "$extra/dbus-launch"
  export QUIRE_E2E_LAUNCHER_SET=1 QUIRE_E2E_EXTRA=$extra
  code=0
  unshare -m sh -c 'mount -t overlay overlay -o lowerdir="$QUIRE_E2E_EXTRA":/usr/bin /usr/bin \
    2>/dev/null || exit 99; exec "$0" "$@"' "$0" "$@" || code=$?
  rm -rf "$extra"
  [ "$code" -ne 99 ] || { echo "SKIP: cannot put dbus-launch in place here"; exit 77; }
  exit "$code"
fi
[ -x /usr/bin/dbus-launch ] || exit 99
if [ -z "${QUIRE_E2E_SCREEN:-}" ]; then
  QUIRE_E2E_SCREEN=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" "$@"
fi
bin=$1
src=$2
work=$(mktemp -d)
fail() { echo "FAIL: $*" >&2; exit 1; }
# Processes of this run that are still there: those whose environment names its TMPDIR.
leftovers() {
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$pid" = $$ ] && continue
    if tr '\0' '\n' 2>/dev/null < "/proc/$pid/environ" | grep -qx "TMPDIR=$work/tmp"; then
      echo "$pid"
    fi
  done
}
cleanup() {
  local pid
  for pid in $(leftovers); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/quire" make "$src/book.toml" -o "$work/book" --reader "$bin/quire-reader" >/dev/null
mkdir -p "$work/tmp"
(
  unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
  export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy TMPDIR="$work/tmp"
  exec "$work/book"
) &
reader=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^E2E Book$' | head -n 1) \
  || fail "the book's window did not appear"
sleep 1  # time for anything the toolkit starts in the background
for _ in $(seq 100); do
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key Escape 2>/dev/null || true
  timeout 0.2 tail --pid="$reader" -f /dev/null && break
done
wait $reader && code=0 || code=$?
[ "$code" -eq 0 ] || fail "the book ended with exit code $code"
sleep 0.5
left=$(leftovers)
[ -z "$left" ] || fail "still running after the book ended: $(ps -o pid=,args= -p $left | tr '\n' ';')"
[ -z "$(ls -A "$work/tmp")" ] || fail "left in TMPDIR: $(cd "$work/tmp" && find . | tr '\n' ' ')"
echo "e2e: no session bus: passed"
