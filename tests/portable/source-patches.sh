#!/usr/bin/env bash
# The portable toolkit's source patches (scripts/portable-patches.sh) on small trees that hold
# the lines they edit as Debian's sources have them: each edit changes exactly its place, and an
# edit that finds its place missing, already changed or more than once stops the build and leaves
# the file as it was.
#
#   tests/portable/source-patches.sh [SOURCE-DIR]     (default: this checkout)
set -euo pipefail
root=$(realpath "${1:-$(dirname "$0")/../..}")
. "$root/scripts/portable-patches.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

qt_file=src/plugins/platforms/xcb/qxcbconnection_xi2.cpp
sdl_file=src/dynapi/SDL_dynapi.h
# The lines around each edit, as the sources have them; the Qt file's other gesture blocks and
# SDL's platform branches that already say 0 must stay as they are.
make_qt_tree() {
  mkdir -p "$1/$(dirname "$qt_file")"
  printf '%s\n' '#if QT_XCB_HAS_TOUCHPAD_GESTURES' 'bool QXcbConnection::isTouchpadGesture()' \
    '#endif' '' '#if QT_XCB_HAS_TOUCHPAD_GESTURES' \
    'void QXcbConnection::xi2HandleGesturePinchEvent(void *event)' '{' '}' '#endif' \
    >"$1/$qt_file"
}
make_sdl_tree() {
  mkdir -p "$1/$(dirname "$sdl_file")"
  printf '%s\n' '#if defined(__IPHONEOS__) && __IPHONEOS__' '#define SDL_DYNAMIC_API 0' \
    '#endif' '#ifndef SDL_DYNAMIC_API' '#define SDL_DYNAMIC_API 1' '#endif' >"$1/$sdl_file"
}
# expect_refused NAME FUNCTION TREE: the patch fails with its message and leaves the file alone.
expect_refused() {
  local name=$1 patch=$2 tree=$3 file before
  file=$tree/$([ "$patch" = patch_qt_source ] && echo "$qt_file" || echo "$sdl_file")
  before=$(cat "$file" 2>/dev/null || true)
  if (set -e && "$patch" "$tree") 2>"$work/err"; then
    fail "$name: the patch reported success"
  elif ! grep -q "^build-portable: " "$work/err"; then
    fail "$name: no message ($(cat "$work/err"))"
  fi
  [ "$(cat "$file" 2>/dev/null || true)" = "$before" ] || fail "$name: the file was changed"
}

# Applied once: exactly the one place changes.
make_qt_tree "$work/qt"
patch_qt_source "$work/qt" || fail "qt: the patch did not apply"
diff <(sed 's/^#if QT_XCB_HAS_TOUCHPAD_GESTURES$/X/' "$work/qt/$qt_file") \
  <(printf '%s\n' X 'bool QXcbConnection::isTouchpadGesture()' '#endif' '' \
    '#if QT_CONFIG(gestures) && QT_XCB_HAS_TOUCHPAD_GESTURES' \
    'void QXcbConnection::xi2HandleGesturePinchEvent(void *event)' '{' '}' '#endif') ||
  fail "qt: not the expected result"
make_sdl_tree "$work/sdl"
patch_sdl_source "$work/sdl" || fail "sdl: the patch did not apply"
if [ "$(grep -c '^#define SDL_DYNAMIC_API 0$' "$work/sdl/$sdl_file")" != 2 ] ||
  grep -q '^#define SDL_DYNAMIC_API 1' "$work/sdl/$sdl_file"; then
  fail "sdl: not the expected result"
fi

# Applied again (a tree an earlier build edited): refused.
expect_refused "qt twice" patch_qt_source "$work/qt"
expect_refused "sdl twice" patch_sdl_source "$work/sdl"

# Upstream moved on: the line reads otherwise, or the file is gone.
make_sdl_tree "$work/sdl-changed"
sed -i 's/^#define SDL_DYNAMIC_API 1$/#define SDL_DYNAMIC_API 1 \/* on *\//' "$work/sdl-changed/$sdl_file"
expect_refused "sdl line changed" patch_sdl_source "$work/sdl-changed"
make_qt_tree "$work/qt-moved"
sed -i 's/xi2HandleGesturePinchEvent/xi2HandlePinch/' "$work/qt-moved/$qt_file"
expect_refused "qt function renamed" patch_qt_source "$work/qt-moved"
mkdir -p "$work/empty"
expect_refused "qt file missing" patch_qt_source "$work/empty"
expect_refused "sdl file missing" patch_sdl_source "$work/empty"

# The place twice where the edit expects it once: refused rather than guessed at.
make_sdl_tree "$work/sdl-twice"
echo '#define SDL_DYNAMIC_API 1' >>"$work/sdl-twice/$sdl_file"
expect_refused "sdl place twice" patch_sdl_source "$work/sdl-twice"

# A refused patch stops a script that runs with set -e, as build-portable does.
if out=$(bash -euc '. "$1/scripts/portable-patches.sh"; patch_sdl_source "$2"; echo went on' \
  _ "$root" "$work/sdl" 2>/dev/null); [ "$out" = "went on" ]; then
  fail "a refused patch did not stop the build"
fi

[ "$failures" -eq 0 ] || exit 1
echo "source-patches: every patch applies once, exactly, and fails loudly otherwise"
