#!/usr/bin/env bash
# Runs a test program ("$@") on Qt's X11 platform under an X server of its own: Xvfb at 1280x800,
# on a display number it picks itself (-displayfd: no race with other servers started beside it),
# no TCP, stopped when the program ends; and on it openbox, where it is installed, so that the
# program's windows are managed as on a clerk's desktop (stacked, focused, minimised by a window
# manager), stopped with the server. Where no X server starts, the program runs on the offscreen
# platform and its X11 tests skip, saying why; where no window manager starts, the tests that need
# one skip. The program's exit status is this one's.
set -u
numero=""
if command -v Xvfb >/dev/null; then
  fd=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fd" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fd"' EXIT
  # The server writes its display number once it takes connections.
  for _ in $(seq 100); do
    numero=$(head -n1 "$fd")
    [[ -n $numero ]] || ! kill -0 "$xvfb" 2>/dev/null && break
    sleep 0.1
  done
fi
if [[ -n $numero ]]; then
  export DISPLAY=":$numero" QT_QPA_PLATFORM=xcb
  if command -v openbox >/dev/null; then
    pronto=$(mktemp -u)
    # Openbox runs the command given with --startup once it manages the screen; no session manager.
    openbox --sm-disable --startup "touch $pronto" >/dev/null 2>&1 &
    wm=$!
    trap 'kill "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; rm -f "$pronto";
          kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fd"' EXIT
    for _ in $(seq 100); do
      [[ -e $pronto ]] || ! kill -0 "$wm" 2>/dev/null && break
      sleep 0.1
    done
  fi
else
  export QT_QPA_PLATFORM=offscreen
fi
"$@"
