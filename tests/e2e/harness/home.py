"""A private home for one test: HOME and the XDG directories in the test's temporary folder, so
every launch is a first run, plus the stub default browser registered there."""
import os

from .stub_browser import StubBrowser


class Home:
    def __init__(self, workdir):
        self.root = os.path.join(workdir, "home")
        self.config = os.path.join(self.root, ".config")
        self.data = os.path.join(self.root, ".local", "share")
        self.cache = os.path.join(self.root, ".cache")
        self.runtime = os.path.join(workdir, "runtime")
        for path in (self.root, self.config, self.data, self.cache):
            os.makedirs(path, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.browser = StubBrowser(self.config, self.data, workdir)

    def env(self):
        return {
            "HOME": self.root,
            "XDG_CONFIG_HOME": self.config,
            "XDG_DATA_HOME": self.data,
            "XDG_CACHE_HOME": self.cache,
            "XDG_RUNTIME_DIR": self.runtime,
        }
