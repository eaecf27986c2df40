#!/usr/bin/env bash
# Checks the Debian package that `make package` builds:
#   tests/package/check-deb.sh BUILD-DIRECTORY
# It holds everything the build's install rules install (the executable, stripped, the modules
# it loads at run time, the desktop entry declaring the kirva-desktop scheme, the icons); it
# depends on the runtime packages; its scripts refresh the desktop databases; its Homepage is
# the origin it was built for; lintian finds no error and no warning that the package does not
# override with its reason; and the executable taken out of it starts on a virtual display and
# shows its window. Built for a loopback origin (http://127.0.0.1:PORT), the executable is seen
# loading that origin's sign-in page from a server started on that port. Needs no network.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: check-deb.sh BUILD-DIRECTORY}
deb=$(ls "$build"/*.deb)
tmp=$(mktemp -d)
run_pid=
server_pid=
cleanup() {
  for pid in $run_pid $server_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
has() { grep -qx -- "$1" <<<"$listing"; }

# Everything the install rules install, under the package's prefix, is in the package.
DESTDIR="$tmp/staged" cmake --install "$build" >/dev/null
while IFS= read -r file; do
  path=${file#"$tmp/staged"}
  if has "$path"; then pass "carries $path"; else fail "does not carry $path"; fi
done < <(find "$tmp/staged" -type f -o -type l)
for path in /usr/bin/kirva-desktop /usr/share/applications/example.kirva.desktop.desktop \
  /usr/share/icons/hicolor/{32x32,128x128,256x256}/apps/example.kirva.desktop.png; do
  has "$path" || fail "does not carry $path"
done
modules=$(grep -E '\.so$' <<<"$listing" || true)
echo "runtime modules: ${modules:-none}"

dpkg -x "$deb" "$tmp/root"
entry="$tmp/root/usr/share/applications/example.kirva.desktop.desktop"
if grep -qx 'MimeType=x-scheme-handler/kirva-desktop;' "$entry" 2>/dev/null; then
  pass "desktop entry declares the kirva-desktop scheme"
else
  fail "desktop entry lacks MimeType=x-scheme-handler/kirva-desktop;"
fi
for path in /usr/bin/kirva-desktop $modules; do
  if file -L "$tmp/root$path" | grep -q ', stripped'; then pass "stripped: $path"
  else fail "not stripped: $path"; fi
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libwebkit2gtk-4.1-0 libgtk-3-0 'libicu[0-9]+' libbrotli1; do
  if grep -Eq "(^|, )$package( |,|$)" <<<"$depends"; then pass "depends on $package"
  else fail "does not depend on $package"; fi
done
origin=$(sed -n 's/^KIRVA_WEB_ORIGIN:[A-Z]*=//p' "$build/CMakeCache.txt")
homepage=$(dpkg-deb -f "$deb" Homepage)
if [ "$homepage" = "$origin" ]; then pass "Homepage is the build's origin, $origin"
else fail "Homepage is '$homepage', not the build's origin '$origin'"; fi

# lintian: errors and warnings fail, unless the package overrides them (with their reason, in
# /usr/share/lintian/overrides/kirva-desktop).
findings=$(lintian "$deb" 2>&1 || true)
if grep -q '^[EW]: ' <<<"$findings"; then
  fail "lintian reports errors or warnings:"
  grep '^[EW]: ' <<<"$findings" | sed 's/^/    /'
else
  pass "lintian: no error, no warning"
fi

postinst=$(dpkg-deb -I "$deb" postinst)
for tool in update-desktop-database gtk-update-icon-cache; do
  if grep -q "^ *$tool " <<<"$postinst"; then pass "postinst runs $tool"
  else fail "postinst does not run $tool"; fi
done

# For a loopback origin, a server on its port that logs every request it answers: the
# sign-in page it serves is the first page the executable loads.
port=$(sed -En 's|^http://127\.0\.0\.1:([0-9]+)$|\1|p' <<<"$origin")
if [ -n "$port" ]; then
  mkdir -p "$tmp/site/auth/login"
  echo '<!doctype html><title>Sign-in</title><h1>Sign-in page of the package check</h1>' \
    >"$tmp/site/auth/login/index.html"
  /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$tmp/site" "$port" \
    >"$tmp/server.log" 2>&1 &
  server_pid=$!
fi

# The packaged executable on a virtual display: its window comes up and paints.
shot="$tmp/window.png"
env -u DISPLAY KIRVA_SCREENSHOT="$shot" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp" \
  tools/run-app.sh "$tmp/root/usr/bin/kirva-desktop" >"$tmp/run.log" 2>&1 &
run_pid=$!
for _ in $(seq 120); do
  grep -q "^Screenshot of the window\|^The window did not come up" "$tmp/run.log" && break
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.5
done
if grep -q "^Screenshot of the window (first page painted)" "$tmp/run.log"; then
  pass "the packaged executable shows its window"
  mkdir -p "$build/package-check" && cp "$shot" "$build/package-check/window.png"
else
  fail "the packaged executable did not show its window:"
  sed 's/^/    /' "$tmp/run.log"
fi

if [ -n "$port" ]; then
  if grep -q '"GET /auth/login' "$tmp/server.log"; then
    pass "the packaged executable loads its origin's sign-in page, $origin/auth/login"
  else
    fail "the packaged executable did not load $origin/auth/login; the server saw:"
    sed 's/^/    /' "$tmp/server.log"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) of $deb failed"
  exit 1
fi
echo "all checks of $deb passed"
