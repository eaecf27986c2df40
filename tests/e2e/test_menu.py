"""The French menu bar: its items chosen by clicks and by their shortcuts, the journal window,
relaunching, and the service in the browser."""
import json
import os
import shutil

import pytest

from harness import journal as journal_view
from harness.menu_bar import MenuBar
from harness.pages import html
from harness.waiting import wait_until

SIGN_IN = "/auth/login"
IDENTIFIER = "example.kirva.desktop"  # the test build's identifier (KIRVA_IDENTIFIER)
JOURNAL_PAGE = "appshell://localhost/journal.html"

TITLES = ["KIRVA", "Édition", "Affichage", "Navigation", "Fenêtre", "Aide"]
# The text items of the submenus the tests click in, top to bottom.
ITEMS = {
    "KIRVA": ["About KIRVA", "Services", "Hide KIRVA", "Hide Others", "Notes de version",
              "Vérifier les mises à jour", "Journal", "Relancer l'app", "Quit KIRVA"],
    "Navigation": ["Précédent", "Suivant", "Accueil"],
    "Aide": ["KIRVA sur le web"],
}


# Page script: calls[name] is "pending" until the bridge's promise settles, then {value} or
# {error}.
TRACK = """
window.calls = {};
function invoke(name, cmd, args) {
  calls[name] = 'pending';
  window.__APPSHELL__.invoke(cmd, args).then(
    function (value) { calls[name] = {value: value === undefined ? null : value}; },
    function (error) { calls[name] = {error: String(error)}; });
}
"""


def shown_script(service):
    """Reports each time the page is shown, with its path, query and fragment."""
    return ("addEventListener('pageshow', function () { "
            + service.report("shown", "location.pathname + location.search + location.hash")
            + " });")


def open_main_window(service, start_kirva):
    for path in (SIGN_IN, "/explore/feed", "/explore/events"):
        service.page(path, html(script=shown_script(service)))
    app = start_kirva()
    window = app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    wait_shown(service, [SIGN_IN])
    return app, window, page


def wait_shown(service, expected):
    """Waits until the main window's pages have been shown in this order."""
    wait_until(lambda: service.reports("shown") == expected,
               lambda: f"the pages {expected} shown (shown: {service.reports('shown')})")


def choose(window, page, title, item):
    """Clicks the submenu's title on the window's menu bar, then the item."""
    submenu = MenuBar(window, page).open(TITLES.index(title), len(TITLES))
    submenu.choose(ITEMS[title].index(item), len(ITEMS[title]))


def open_journal(app, window, page):
    choose(window, page, "KIRVA", "Journal")
    journal = app.wait_window("Journal")
    return journal, app.page(JOURNAL_PAGE)


def state_path(desktop):
    return os.path.join(desktop.home.config, IDENTIFIER, ".window-state.json")


def saved_size(desktop, label):
    with open(state_path(desktop), encoding="utf-8") as f:
        record = json.load(f)[label]
    return record["width"], record["height"]


def test_the_application_submenu_shows_the_system_items_above_quit(service, desktop,
                                                                    start_kirva, artefacts):
    app, window, page = open_main_window(service, start_kirva)
    bar = MenuBar(window, page)

    submenu = bar.open(0, len(TITLES))
    submenu.wait_items(len(ITEMS["KIRVA"]))

    # Kept for a person to look at: French titles, "Relancer l'app" right above Quit.
    shutil.copy(desktop.screenshot("application-submenu"),
                os.path.join(artefacts, "application-submenu.png"))
    desktop.x("xdotool", "key", "Escape")


def test_ctrl_shift_h_loads_exactly_the_events_page(service, start_kirva):
    app, window, page = open_main_window(service, start_kirva)
    page.evaluate("location.href = '/explore/feed?tab=2#top'")
    wait_shown(service, [SIGN_IN, "/explore/feed?tab=2#top"])

    window.key("ctrl+shift+h")

    wait_shown(service, [SIGN_IN, "/explore/feed?tab=2#top", "/explore/events"])
    assert ("GET", "/explore/events") in service.requests()
    assert not window.is_minimized()


def test_ctrl_brackets_go_back_and_forward(service, start_kirva):
    app, window, page = open_main_window(service, start_kirva)
    page.evaluate("location.href = '/explore/feed'")
    wait_shown(service, [SIGN_IN, "/explore/feed"])

    window.key("ctrl+bracketleft")
    wait_shown(service, [SIGN_IN, "/explore/feed", SIGN_IN])
    window.key("ctrl+bracketright")
    wait_shown(service, [SIGN_IN, "/explore/feed", SIGN_IN, "/explore/feed"])


def test_back_and_forward_keep_the_bridge_and_the_reports(service, start_kirva):
    # Each page says whether it was shown from the engine's page cache, and tracks its calls.
    shown_from_cache = ("addEventListener('pageshow', function (event) { "
                        + service.report("from cache", "location.pathname + ' ' + event.persisted")
                        + " });")
    for path in (SIGN_IN, "/explore/feed"):
        service.page(path, html(script=shown_script(service) + shown_from_cache + TRACK))

    def wait_from_cache(expected):
        wait_until(lambda: service.reports("from cache") == expected,
                   lambda: f"pages shown {expected} (shown: {service.reports('from cache')})")

    app = start_kirva()
    window = app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    wait_shown(service, [SIGN_IN])
    journal_window, journal = journal_view.open_journal(app, window, page)
    page.evaluate("location.href = '/explore/feed'")
    wait_shown(service, [SIGN_IN, "/explore/feed"])

    window.key("ctrl+bracketleft")  # "Précédent"

    wait_shown(service, [SIGN_IN, "/explore/feed", SIGN_IN])
    wait_from_cache([f"{SIGN_IN} false", "/explore/feed false", f"{SIGN_IN} true"])
    back = app.page(service.url(SIGN_IN))
    back.evaluate("(invoke('after back', 'debug_log', {kind: 'page', detail: 'answered'}), true)")
    back.wait_value("calls['after back']", {"value": None})
    back.evaluate("(console.error('après Précédent'), true)")
    journal.wait_row(journal_view.row("console", "après Précédent"))

    window.key("ctrl+bracketright")  # "Suivant"

    wait_shown(service, [SIGN_IN, "/explore/feed", SIGN_IN, "/explore/feed"])
    wait_from_cache([f"{SIGN_IN} false", "/explore/feed false", f"{SIGN_IN} true",
                     "/explore/feed true"])
    forward = app.page(service.url("/explore/feed"))
    forward.evaluate("(console.error('après Suivant'), true)")
    journal.wait_row(journal_view.row("console", "après Suivant"))
    forward.evaluate("(invoke('after forward', 'debug_log', {kind: 'page', detail: 'x'}), true)")
    forward.wait_value("calls['after forward']", {"value": None})


def test_ctrl_h_still_hides_the_application(service, start_kirva):
    app, window, page = open_main_window(service, start_kirva)

    window.key("ctrl+h")

    wait_until(window.is_minimized, "the window to be hidden", timeout=10)
    assert service.reports("shown") == [SIGN_IN]


def test_ctrl_r_reloads_the_service_page_even_from_the_journal_window(service, start_kirva):
    app, window, page = open_main_window(service, start_kirva)
    window.key("ctrl+r")
    wait_shown(service, [SIGN_IN, SIGN_IN])

    journal, journal_page = open_journal(app, window, page)
    journal_page.evaluate("window.__notReloaded = true")
    journal.key("ctrl+r")

    wait_shown(service, [SIGN_IN, SIGN_IN, SIGN_IN])
    assert journal_page.evaluate("window.__notReloaded") is True
    assert journal.is_active()


def test_journal_opens_once_and_comes_back_at_its_remembered_size(service, desktop,
                                                                   start_kirva):
    app, window, page = open_main_window(service, start_kirva)

    journal, journal_page = open_journal(app, window, page)
    assert journal.size()[0] == 520
    assert journal_page.evaluate("innerWidth") == 520
    window.activate()
    choose(window, page, "KIRVA", "Journal")
    wait_until(journal.is_active, "the journal window to come to the front", timeout=10)
    assert len(desktop.windows("Journal", pid=app.pid)) == 1

    journal.resize(600, 500)
    journal.wait_size(lambda size: size == (600, 500), "the journal at 600 by 500")
    journal.close()
    wait_until(lambda: not desktop.windows("Journal", pid=app.pid), "the journal to close")
    journal, journal_page = open_journal(app, window, page)
    journal.wait_size(lambda size: size == (600, 500), "the new journal at its remembered size")


def test_with_only_the_journal_open_the_main_window_actions_do_nothing(service, desktop,
                                                                       start_kirva):
    app, window, page = open_main_window(service, start_kirva)
    choose(window, page, "Aide", "KIRVA sur le web")
    desktop.browser.wait_opened(service.origin)
    journal, journal_page = open_journal(app, window, page)

    window.close()
    wait_until(lambda: not desktop.windows("KIRVA", pid=app.pid), "the main window to close")
    requests = service.requests()
    for keys in ("ctrl+r", "ctrl+bracketleft", "ctrl+bracketright", "ctrl+shift+h"):
        journal.key(keys)
    for item in ITEMS["Navigation"]:
        choose(journal, journal_page, "Navigation", item)
    choose(journal, journal_page, "KIRVA", "Notes de version")
    # The web item still works; once the browser has it, every choice before it was handled.
    choose(journal, journal_page, "Aide", "KIRVA sur le web")

    wait_until(lambda: desktop.browser.opened() == [service.origin] * 2,
               lambda: f"the origin opened twice (opened: {desktop.browser.opened()})")
    assert service.requests() == requests
    assert app.running()
    assert len(desktop.windows("Journal", pid=app.pid)) == 1


@pytest.mark.parametrize("writable", [True, False], ids=["saved", "unwritable-folder"])
def test_ctrl_shift_r_starts_a_new_instance_on_the_sign_in_page(service, desktop, start_kirva,
                                                                writable):
    if not writable:
        # A file where the configuration folder should be: nothing can be written under it.
        with open(os.path.join(desktop.home.config, IDENTIFIER), "w"):
            pass
    app, window, page = open_main_window(service, start_kirva)
    window.resize(1100, 750)
    window.wait_size(lambda size: size == (1100, 750), "the window at 1100 by 750")

    window.key("ctrl+shift+r")

    assert app.wait_exit() == 0
    wait_shown(service, [SIGN_IN, SIGN_IN])
    desktop.wait_window("KIRVA")  # the old process has ended: this window is the new one's
    if writable:
        assert saved_size(desktop, "main") == (1100, 750)
    else:
        assert os.path.isfile(os.path.join(desktop.home.config, IDENTIFIER))


def main_window_pids(desktop):
    """The processes that show a main window ("KIRVA") on the desktop."""
    pids = set()
    for line in desktop.x("wmctrl", "-l", "-p").splitlines():
        fields = line.split(None, 4)
        if len(fields) == 5 and fields[4] == "KIRVA":
            pids.add(int(fields[2]))
    return pids


def wait_new_instance(desktop, earlier):
    """Waits for a main window shown by a process other than the earlier ones; its pid."""
    found = wait_until(lambda: main_window_pids(desktop) - set(earlier),
                       "the main window of a new instance")
    return found.pop()


def descriptors(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def settled_descriptors(pid):
    """The process's descriptor count once it has stayed the same for a second."""
    counts = []

    def settled():
        counts.append(descriptors(pid))
        return len(counts) >= 5 and len(set(counts[-5:])) == 1

    wait_until(settled, lambda: f"the descriptors of {pid} to settle (counts {counts})",
               interval=0.25)
    return counts[-1]


def test_relaunches_hand_no_descriptor_on(service, desktop, start_kirva):
    service.page(SIGN_IN, html(script=shown_script(service)))
    app = start_kirva()
    window = app.wait_window("KIRVA")
    wait_shown(service, [SIGN_IN])
    # Counted before anything else (the inspector, say) connects to it.
    fresh = settled_descriptors(app.pid)

    pids = [app.pid]
    for relaunch in range(1, 3):
        window.key("ctrl+shift+r")
        wait_shown(service, [SIGN_IN] * (relaunch + 1))
        pids.append(wait_new_instance(desktop, pids))
        window = desktop.wait_window("KIRVA", pid=pids[-1])

    third = pids[-1]
    wait_until(lambda: descriptors(third) == fresh,
               lambda: f"the third instance at the {fresh} descriptors of a fresh one "
                       f"(it has {descriptors(third)}: {sorted(os.listdir(f'/proc/{third}/fd'))})")


def test_a_relaunch_after_the_executable_was_replaced_runs_the_new_file(service, desktop,
                                                                        kirva_desktop,
                                                                        tmp_path):
    # An installed copy, with the bridge's extension beside it as in the build tree.
    folder = tmp_path / "installed"
    os.makedirs(folder / "web-extensions")
    installed = str(folder / "kirva-desktop")
    shutil.copy2(kirva_desktop, installed)
    bridge = os.path.join(os.path.dirname(kirva_desktop), "web-extensions",
                          "libappshell-bridge.so")
    os.symlink(os.path.realpath(bridge), folder / "web-extensions" / "libappshell-bridge.so")
    service.page(SIGN_IN, html(script=shown_script(service)))
    app = desktop.start_app(installed)
    window = app.wait_window("KIRVA")
    wait_shown(service, [SIGN_IN])

    # An upgrade: the new file is written beside the old one and renamed over it, as package
    # managers do; the running process keeps the old one.
    shutil.copy2(kirva_desktop, installed + ".new")
    os.rename(installed + ".new", installed)
    assert os.readlink(f"/proc/{app.pid}/exe") == installed + " (deleted)"

    window.key("ctrl+shift+r")

    assert app.wait_exit() == 0
    wait_shown(service, [SIGN_IN, SIGN_IN])
    pid = wait_new_instance(desktop, [app.pid])
    assert os.readlink(f"/proc/{pid}/exe") == installed
    assert os.stat(f"/proc/{pid}/exe").st_ino == os.stat(installed).st_ino


def test_ctrl_q_quits_and_the_window_sizes_are_saved(service, desktop, start_kirva):
    app, window, page = open_main_window(service, start_kirva)
    window.resize(1100, 750)
    window.wait_size(lambda size: size == (1100, 750), "the window at 1100 by 750")

    window.key("ctrl+q")

    assert app.wait_exit() == 0
    assert saved_size(desktop, "main") == (1100, 750)


def test_editing_shortcuts_act_on_the_page_that_has_the_focus(service, start_kirva):
    service.page(SIGN_IN, html(body='<input id=field value="bonjour">'))
    app = start_kirva()
    window = app.wait_window("KIRVA")
    page = app.page(service.url(SIGN_IN))
    value = "document.getElementById('field').value"
    window.click_on(page, "#field")
    page.wait_value("document.activeElement.id", "field")

    window.key("ctrl+a", "ctrl+c", "End", "ctrl+v")
    page.wait_value(value, "bonjourbonjour")
    window.key("ctrl+z")
    page.wait_value(value, "bonjour")
    window.key("ctrl+shift+z")
    page.wait_value(value, "bonjourbonjour")
    window.key("ctrl+a", "ctrl+x")
    page.wait_value(value, "")


def test_window_shortcuts_act_on_the_focused_window(service, desktop, start_kirva):
    app, window, page = open_main_window(service, start_kirva)
    journal, journal_page = open_journal(app, window, page)

    journal.key("ctrl+w")
    wait_until(lambda: not desktop.windows("Journal", pid=app.pid), "the journal to close")
    assert app.running() and len(desktop.windows("KIRVA", pid=app.pid)) == 1

    window.key("F11")
    window.wait_size(lambda size: size == (1920, 1080), "the window in full screen")
    window.key("F11")
    window.wait_size(lambda size: size == (1280, 800), "the window out of full screen")
    window.key("ctrl+m")
    wait_until(window.is_minimized, "the window to be minimized", timeout=10)


def test_about_shows_the_application_name_and_version(service, desktop, start_kirva):
    app, window, page = open_main_window(service, start_kirva)

    choose(window, page, "KIRVA", "About KIRVA")

    about = app.wait_window("About KIRVA")
    about.screenshot("about")
    assert len(app.windows()) == 2
