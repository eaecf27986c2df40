#!/usr/bin/env bash
# Starts the application. Without a display (a server, a container), it starts a virtual one
# (Xvfb) and a private session bus, saves a screenshot of the window once its first page has
# painted, and says where; the application then runs until it is closed or interrupted.
# It runs until the application has ended, and with it every instance the application started
# in its place ("Relancer l'app"); Ctrl+C ends them and is a clean stop (status 0).
#   tools/run-app.sh PATH-TO-kirva-desktop
# KIRVA_SCREENSHOT names the screenshot file (default: kirva-desktop-screenshot.png beside the
# executable).
set -euo pipefail
app=${1:?usage: run-app.sh PATH-TO-kirva-desktop}
app=$(readlink -f "$app")
follow="$(dirname "$(readlink -f "$0")")/follow-app.py"
link="kirva-desktop://auth/callback?code=demo&state=demo"

# The desktop services a full session has and a bare one lacks (accessibility bus, portals,
# sound server) are not looked for, so their absence prints no warnings. This is the scripts'
# choice for a first run and for the tests; the application itself sets none of it.
export NO_AT_BRIDGE=1 GTK_A11Y=none GTK_USE_PORTAL=0 GIO_USE_VFS=local

if [ -n "${DISPLAY:-}" ]; then
  echo "To hand it a sign-in link, run in another terminal:  $app '$link'"
  exec /usr/bin/python3 "$follow" "$app"
fi

work=$(mktemp -d)
pids=()
app_pid=
cleanup() {
  # The application first (its instances end before their display and bus go), then the rest.
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Ctrl+C or a termination ends the application (started in the background below, where a
# script's children ignore Ctrl+C), the bus and the display. Ctrl+C is the user's way to stop
# it: a clean end.
trap 'exit 0' INT
trap 'exit 143' TERM
# Xvfb takes the first free display number itself and writes it once it is ready to accept
# clients; another server starting at the same moment never gets the same number.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n 1 "$work/display")
[ -n "$display" ] || { echo "The virtual display (Xvfb) did not start." >&2; exit 1; }
export DISPLAY=":$display"
echo "No display: starting the application on a virtual display (Xvfb :$display, 1920x1080)."

# A private session bus: the application is unique on it and receives forwarded links there.
# Its daemon's own notices (as root it cannot raise its file limit in a container) go nowhere.
dbus-daemon --config-file="$(dirname "$(readlink -f "$0")")/session-bus.conf" --nofork \
  --nopidfile --print-address=3 3>"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

shot=${KIRVA_SCREENSHOT:-"$(dirname "$app")/kirva-desktop-screenshot.png"}
/usr/bin/python3 "$follow" "$app" &
app_pid=$!
window=
for _ in $(seq 150); do
  window=$(xdotool search --name "^KIRVA$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 $app_pid 2>/dev/null || break
  sleep 0.2
done
# Below its menu bar, the window shows its background colour alone until the first page
# paints: wait (up to 30 s) for a second colour in its lower nine tenths.
painted=
for _ in $(seq 60); do
  [ -n "$window" ] || break
  colours=$(import -window "$window" png:- 2>/dev/null |
    convert - -gravity south -crop 100%x90%+0+0 +repage -format "%k" info: 2>/dev/null || echo 0)
  if [ "${colours:-0}" -gt 1 ]; then painted=yes; break; fi
  sleep 0.5
done
if [ -n "$window" ] && import -window "$window" "$shot" 2>/dev/null; then
  echo "Screenshot of the window${painted:+ (first page painted)}: $shot"
else
  echo "The window did not come up; no screenshot taken."
fi
echo "The application runs on $DISPLAY; press Ctrl+C to stop it."
echo "To hand it a sign-in link, run in another terminal:"
echo "  DISPLAY=$DISPLAY DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS $app '$link'"
status=0
wait $app_pid || status=$?
exit $status
