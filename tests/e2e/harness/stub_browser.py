"""The stub default browser: a desktop entry in the private XDG_DATA_HOME whose command appends
the address it is given to a log, made the default handler of web, mail and phone addresses in
the private XDG_CONFIG_HOME/mimeapps.list. It records what the user's browser would open. It is
also the default handler of other schemes and of common file types, so that it records anything
else the application would hand to the desktop."""
import os
import shlex
import stat

from .waiting import wait_until

DESKTOP_ID = "stub-browser.desktop"
SCHEMES = ("http", "https", "mailto", "tel")
# What else the stub stands in for, so that it records an address the application should never
# hand to the desktop: other schemes a page could name, and the file types that the desktop
# would open a file: address with.
CAUGHT_SCHEMES = ("file", "smb", "ftp", "javascript", "data", "blob", "kirva-desktop",
                  "made-up-scheme")
CAUGHT_TYPES = ("text/plain", "text/html", "application/octet-stream", "inode/directory")


class StubBrowser:
    def __init__(self, config_home, data_home, workdir):
        self.log_path = os.path.join(workdir, "browser-opened.log")
        script = os.path.join(workdir, "stub-browser")
        with open(script, "w") as f:
            f.write("#!/bin/sh\n"
                    f'printf "%s\\n" "$1" >> {shlex.quote(self.log_path)}\n')
        os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)

        applications = os.path.join(data_home, "applications")
        os.makedirs(applications, exist_ok=True)
        types = ([f"x-scheme-handler/{s}" for s in SCHEMES + CAUGHT_SCHEMES]
                 + list(CAUGHT_TYPES))
        with open(os.path.join(applications, DESKTOP_ID), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Stub Browser\n"
                    f"Exec={script} %u\nMimeType={''.join(t + ';' for t in types)}\n"
                    "NoDisplay=true\n")
        with open(os.path.join(config_home, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n")
            f.writelines(f"{t}={DESKTOP_ID}\n" for t in types)

    def opened(self):
        """The addresses the browser was asked to open, in order."""
        try:
            with open(self.log_path) as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def wait_opened(self, address, timeout=30):
        """Waits until the browser has been asked to open address; returns all it received."""
        return wait_until(lambda: address in self.opened() and self.opened(),
                          lambda: f"the browser to open {address} (it opened {self.opened()})", timeout)
