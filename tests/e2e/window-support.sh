# Shared by the end-to-end runs under openbox (sourced): the window manager, a book's main
# window, its geometry and clicks at its scale. The caller defines fail().

# Starts openbox and waits until it handles requests; sets $wm.
start_openbox() {
  openbox --sm-disable >/dev/null 2>&1 & wm=$!
  for _ in $(seq 100); do
    xprop -root _OB_THEME 2>/dev/null | grep -q '"' && break
    sleep 0.1
  done
  sleep 0.5  # openbox sets its properties before it handles the first requests
}

# Starts a book; sets $reader and $win (the main window, found by the process).
start() {
  "$@" & reader=$!
  find_window "$@"
}
# Sets $win to the framed window of the running $reader (started as "$@").
find_window() {
  win=""
  for _ in $(seq 100); do
    for w in $(xdotool search --onlyvisible --pid "$reader" 2>/dev/null || true); do
      xprop -id "$w" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && win=$w
    done
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window for $*"
  sleep 0.3
}
finish() {  # closes the book through the window manager, as its close box would
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool key alt+F4
  timeout 20 tail --pid="$reader" -f /dev/null || fail "the book did not end"
  wait "$reader" || fail "the book ended with an error"
}
# Geometry of the client area (absolute) and of the frame around it.
geometry() {
  local info
  info=$(xwininfo -id "$win")
  cx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  cy=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  cw=$(awk '/Width:/ {print $2}' <<<"$info")
  ch=$(awk '/Height:/ {print $2}' <<<"$info")
  read -r fl fr ft fb < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  fx=$((cx - fl)); fy=$((cy - ft)); fw=$((cw + fl + fr)); fh=$((ch + ft + fb))
}
click() {  # window-relative logical point, scaled by $scale
  local x y
  x=$(awk -v v="$1" -v s="$scale" 'BEGIN {printf "%d", v * s}')
  y=$(awk -v v="$2" -v s="$scale" 'BEGIN {printf "%d", v * s}')
  xdotool mousemove --window "$win" "$x" "$y" click 1
  sleep 0.3
}
