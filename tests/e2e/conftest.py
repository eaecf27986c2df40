"""Fixtures of the end-to-end tests. Each test gets its own desktop (X display, window manager,
session bus, home with a stub default browser) and a fresh fixture service on the origin the
test build of the application was made for.

    def test_something(service, start_kirva):
        service.page("/auth/login", html(script=service.report("seen", "document.title")))
        app = start_kirva()
        assert service.wait_report("seen") == "KIRVA service"
"""
import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))

from harness.desktop import Desktop  # noqa: E402
from harness.fixture_service import FixtureService  # noqa: E402

# The origin the application is built for in the test build (KIRVA_WEB_ORIGIN).
SERVICE_PORT = 18473
# Another port of loopback plays another host.
OTHER_HOST_PORT = 18474

_REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@pytest.fixture(scope="session")
def kirva_desktop():
    """Path of the application built with the loopback origin and developer extras."""
    path = os.environ.get("KIRVA_DESKTOP", os.path.join(_REPO, "build-e2e", "src",
                                                        "kirva-desktop"))
    if not os.access(path, os.X_OK):
        pytest.fail(f"no test build of the application at {path}; build it with "
                    "-DKIRVA_WEB_ORIGIN=http://127.0.0.1:18473 -DKIRVA_DEVELOPER_EXTRAS=ON "
                    "or set KIRVA_DESKTOP")
    return path


@pytest.fixture(scope="session")
def artefacts(kirva_desktop):
    """A folder for pictures that outlive the test run: $KIRVA_E2E_ARTEFACTS, or e2e-artefacts
    in the build folder of the application under test."""
    path = os.environ.get("KIRVA_E2E_ARTEFACTS") or os.path.join(
        os.path.dirname(os.path.dirname(kirva_desktop)), "e2e-artefacts")
    os.makedirs(path, exist_ok=True)
    return path


@pytest.fixture
def service():
    fixture_service = FixtureService(port=SERVICE_PORT).start()
    yield fixture_service
    fixture_service.stop()


def pytest_configure(config):
    config.addinivalue_line("markers", "two_monitors: the test's desktop has two monitors side "
                            "by side (Xorg with the dummy driver instead of Xvfb)")


@pytest.fixture
def desktop(request, tmp_path):
    print(f"test folder: {tmp_path}")
    two_monitors = request.node.get_closest_marker("two_monitors") is not None
    private_desktop = Desktop(str(tmp_path), two_monitors).start()
    yield private_desktop
    if _failed(request.node):
        _keep_evidence(private_desktop)
    private_desktop.stop()


@pytest.fixture
def start_kirva(desktop, service, kirva_desktop):
    """Starts the application (with arguments, if given) on the test's desktop."""
    def start(*args):
        return desktop.start_app(kirva_desktop, *args)
    return start


@pytest.fixture
def launch_kirva(desktop, kirva_desktop):
    """Runs one more launch of the application to its end (a second instance)."""
    def launch(*args, timeout=30):
        return desktop.launch(kirva_desktop, *args, timeout=timeout)
    return launch


@pytest.hookimpl(tryfirst=True)
def pytest_collection_modifyitems(items):
    """Tests that share a fixture wider than one test (one application for all of a module's
    cases) form a group, which run.sh's workers (pytest-xdist's loadgroup) keep on one worker:
    the shared fixture is made once, and its cases run in their order."""
    for item in items:
        info = getattr(item, "_fixtureinfo", None)
        if info is None:
            continue
        definitions = (d for name in info.names_closure for d in info.name2fixturedefs.get(name, ()))
        if any(d.scope in ("class", "module", "package") for d in definitions):
            item.add_marker(pytest.mark.xdist_group(item.nodeid.split("::")[0]))


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, "report_" + report.when, report)


def _failed(node):
    return any(getattr(getattr(node, "report_" + when, None), "failed", False)
               for when in ("setup", "call"))


def _keep_evidence(desktop):
    try:
        print(f"screen at failure: {desktop.screenshot('failure')}")
    except Exception as error:  # the display may be what failed
        print(f"no screenshot: {error}")
    for app in desktop.apps:
        print(f"--- output of {' '.join(app.argv)} ---\n{app.output()}")
