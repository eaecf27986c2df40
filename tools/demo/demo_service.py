"""The demo service that `make run` starts: a few pages on loopback that play the KIRVA service,
so a first run shows the application at work. It is served by the end-to-end tests' fixture
service; the pages show what the application does with each kind of address.

    python3 tools/demo/demo_service.py PORT    (runs until interrupted or terminated)
"""
import os
import signal
import sys
import threading

_HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(_HERE, "..", "..", "tests", "e2e"))

from harness.fixture_service import FixtureService  # noqa: E402
from harness.pages import html  # noqa: E402

STYLE = """<style>
:root { color-scheme: dark; }
body { margin: 0; padding: 48px 10vw; background: #0c0c0c; color: #e8e8e8;
       font: 16px/1.6 system-ui, sans-serif; }
h1 { font-size: 26px; margin: 0 0 8px; }
a { color: #8ab4ff; }
nav a { margin-right: 18px; }
form { display: grid; gap: 10px; max-width: 320px; margin: 24px 0; }
input, button { font: inherit; padding: 8px 10px; border-radius: 6px; border: 1px solid #444;
                background: #1a1a1a; color: inherit; }
button { background: #2b5dd1; border: 0; cursor: pointer; }
li { margin: 6px 0; }
.note { color: #a8a8a8; }
</style>"""

NAV = """<nav>
<a href="/auth/login">Connexion</a>
<a href="/explore/events">Événements</a>
<a href="/demo/erreurs">Page en erreur</a>
<a href="https://www.example.org/">Un autre site</a>
<a href="/downloads/kirva-setup.dmg">Télécharger l'installeur</a>
</nav>"""


def page(title, body, script=""):
    return html(STYLE + NAV + f"<h1>{title}</h1>" + body, script, title=f"{title} · KIRVA démo")


SIGN_IN = page("Connexion", """
<p class="note">Service de démonstration sur votre machine : aucun compte n'est nécessaire.</p>
<form action="/auth/session" method="post">
  <input name="email" type="email" placeholder="adresse e-mail" autocomplete="off">
  <input name="password" type="password" placeholder="mot de passe">
  <button type="submit">Se connecter</button>
</form>
<ul class="note">
  <li>« Un autre site » s'ouvre dans le navigateur par défaut, pas dans la fenêtre.</li>
  <li>« Télécharger l'installeur » (.dmg) part aussi vers le navigateur.</li>
  <li>« Page en erreur » écrit des erreurs de script dans le journal (menu KIRVA → Journal).</li>
</ul>""")

EVENTS = page("Événements", """
<ul>
  <li>12 mars — Atelier photo, Lyon</li>
  <li>19 mars — Concert de printemps, Nantes</li>
  <li>2 avril — Marché des créateurs, Lille</li>
</ul>
<p class="note">Menu Navigation → Précédent / Suivant / Accueil ; Affichage → Recharger.</p>""")

FAILING = page("Page en erreur", """
<p>Le script de cette page échoue et écrit des erreurs dans la console ; le journal de
l'application les reçoit (menu KIRVA → Journal).</p>""", script="""
console.error("démo : le chargement des événements a échoué (HTTP 500)");
setTimeout(function () { undefinedFunctionOfTheDemo(); }, 200);
Promise.reject(new Error("démo : promesse rejetée"));
""")

UPDATES = page("Notes de version", "<p>Version 0.1.0 : première version de démonstration.</p>")
CHECK = page("Vérifier les mises à jour", "<p>Vous avez la dernière version.</p>")
CALLBACK = page("Connexion réussie", """
<p>La fenêtre a reçu le lien de connexion <code id="query"></code>.</p>""",
                script="document.getElementById('query').textContent = location.search;")


def serve(port):
    service = FixtureService(port=port)
    for path, body in [("/auth/login", SIGN_IN), ("/explore/events", EVENTS),
                       ("/demo/erreurs", FAILING), ("/settings/mises-a-jour", UPDATES),
                       ("/settings/mises-a-jour/verifier", CHECK), ("/auth/callback", CALLBACK)]:
        service.page(path, body)
    service.page("/downloads/kirva-setup.dmg", b"KIRVA demo installer\n",
                 content_type="application/octet-stream",
                 headers={"Content-Disposition": 'attachment; filename="kirva-setup.dmg"'})
    # The sign-in form is posted, so the password stays out of the address; as a real
    # service does, the answer sends the window on to the events page.
    service.page("/auth/session", "", status=303, headers={"Location": "/explore/events"})
    service.page("/", "", status=302, headers={"Location": "/auth/login"})
    return service.start()


def main():
    port = int(sys.argv[1])
    try:
        service = serve(port)
    except OSError as error:
        sys.exit(f"The demo service cannot listen on 127.0.0.1:{port}: {error.strerror}.")
    stop = threading.Event()
    for sig in (signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda *_: stop.set())
    print(f"Demo service on {service.origin}", flush=True)
    stop.wait()
    service.stop()


if __name__ == "__main__":
    main()
