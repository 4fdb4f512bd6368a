#!/usr/bin/env bash
# Runs a test program ("$@") on Qt's X11 platform under an X server of its own: Xvfb at 1280x800,
# on a display number it picks itself (-displayfd: no race with other servers started beside it),
# no TCP, stopped when the program ends. Where no X server starts, the program runs on the
# offscreen platform and its X11 tests skip, saying why. The program's exit status is this one's.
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
else
  export QT_QPA_PLATFORM=offscreen
fi
"$@"
