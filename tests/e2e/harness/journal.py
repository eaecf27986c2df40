"""The journal window's page as a user reads it: its rows, each with its text and colour."""
from .menu_bar import MenuBar
from .waiting import wait_until

JOURNAL_PAGE = "appshell://localhost/journal.html"

# The colours a row is painted in: failures stand out in salmon, the rest in the body's colour.
SALMON = "rgb(255, 180, 168)"
BODY = "rgb(244, 244, 244)"
SALMON_KINDS = ("http", "page", "console")

# The menu bar's submenus, and the text items of the application submenu, in order.
_MENU_TITLES = ["KIRVA", "Édition", "Affichage", "Navigation", "Fenêtre", "Aide"]
_KIRVA_ITEMS = ["About KIRVA", "Services", "Hide KIRVA", "Hide Others", "Notes de version",
                "Vérifier les mises à jour", "Journal", "Relancer l'app", "Quit KIRVA"]

_ROWS = ("Array.from(document.querySelectorAll('#out > div'), function (row) {"
         " return [row.className, row.textContent, getComputedStyle(row).color]; })")


class Row(tuple):
    """One row: (class, text, colour)."""

    @property
    def kind(self):
        return self[0]

    @property
    def text(self):
        return self[1]

    @property
    def colour(self):
        return self[2]


def row(kind, detail):
    """The row a journal entry of this kind and detail is painted as."""
    return Row((kind, f"{kind}  {detail}", SALMON if kind in SALMON_KINDS else BODY))


class JournalView:
    def __init__(self, page):
        self.page = page

    def rows(self):
        return [Row(r) for r in self.page.evaluate(_ROWS)]

    def texts(self):
        return [r.text for r in self.rows()]

    def wait_count(self, count, timeout=30):
        """Waits until at least count rows are shown; returns the rows."""
        return wait_until(lambda: (lambda rows: len(rows) >= count and rows)(self.rows()),
                          lambda: f"{count} rows in the journal (it shows {self.texts()})",
                          timeout)

    def wait_row(self, expected, start=0, timeout=30):
        """Waits until the row expected is shown at index start or later; returns its index."""
        def find():
            rows = self.rows()
            for index in range(start, len(rows)):
                if rows[index] == expected:
                    return index + 1
            return None
        return wait_until(find, lambda: f"the row {expected!r} (the journal shows "
                                        f"{self.texts()[start:]})", timeout) - 1


def open_journal(app, window, page):
    """Opens the journal window as the user does, from the application submenu of the main
    window's menu bar; returns the window and its page's view. window and page are the main
    window and the page it shows."""
    submenu = MenuBar(window, page).open(_MENU_TITLES.index("KIRVA"), len(_MENU_TITLES))
    submenu.choose(_KIRVA_ITEMS.index("Journal"), len(_KIRVA_ITEMS))
    return app.wait_window("Journal"), JournalView(app.page(JOURNAL_PAGE))
