#!/usr/bin/env bash
# Starts the application. Without a display (a server, a container), it starts a virtual one
# (Xvfb) and a private session bus, saves a screenshot of the screen once the window is up, and
# says where; the application then runs until it is closed or interrupted.
set -euo pipefail
app=${1:?usage: run-app.sh PATH-TO-kirva-desktop}
app=$(readlink -f "$app")

if [ -n "${DISPLAY:-}" ]; then
  exec "$app"
fi

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
echo "No display: starting the application on a virtual display (Xvfb :$display, 1920x1080)."
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

shot="$(dirname "$app")/kirva-desktop-screenshot.png"
# A private session bus: the application is unique on it and receives forwarded links there.
dbus-run-session -- bash -c '
  "$1" &
  app=$!
  for _ in $(seq 150); do
    xdotool search --name "^KIRVA$" >/dev/null 2>&1 && break
    kill -0 $app 2>/dev/null || break
    sleep 0.2
  done
  sleep 3  # let the first page paint
  if import -window root "$2" 2>/dev/null; then
    echo "Screenshot of the virtual screen: $2"
  else
    echo "The window did not come up; no screenshot taken."
  fi
  echo "The application runs on $DISPLAY; press Ctrl+C to stop it."
  wait $app
' run-app "$app" "$shot"
