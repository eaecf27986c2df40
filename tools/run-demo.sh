#!/usr/bin/env bash
# `make run` without an origin: starts the demo service on loopback, says what to try, and
# starts the application built for that service. The service runs while an instance does
# (a relaunched one included) and stops with the last; Ctrl+C stops both, a clean end.
#   tools/run-demo.sh PATH-TO-kirva-desktop PORT
set -euo pipefail
app=${1:?usage: run-demo.sh PATH-TO-kirva-desktop PORT}
port=${2:?usage: run-demo.sh PATH-TO-kirva-desktop PORT}
here="$(cd "$(dirname "$0")" && pwd)"

log=$(mktemp)
/usr/bin/python3 "$here/demo/demo_service.py" "$port" >"$log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null || true; wait $service 2>/dev/null || true; rm -f "$log"' EXIT
trap 'exit 0' INT
trap 'exit 143' TERM
for _ in $(seq 100); do
  grep -q "^Demo service on" "$log" && break
  if ! kill -0 $service 2>/dev/null; then
    cat "$log" >&2
    echo "(make run DEMO_PORT=<another port> builds the demo copy for another port.)" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q "^Demo service on" "$log" || { echo "The demo service did not start." >&2; exit 1; }

cat <<TEXT
$(cat "$log") (a stand-in for the KIRVA service; it stops with the application).
What to try in the window:
  - the sign-in page: "Se connecter" goes to the events page;
  - "Un autre site" and "Télécharger l'installeur" (.dmg) open in your default browser, not here;
  - "Page en erreur" fails on purpose and logs console errors;
  - menu KIRVA > Journal: the journal window, with page loads, navigations and those errors;
  - menu Navigation > Précédent / Suivant / Accueil, Affichage > Recharger, KIRVA > Notes de version.
TEXT
"$here/run-app.sh" "$app"
