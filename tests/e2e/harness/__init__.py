"""End-to-end harness: a private desktop (X display, window manager, session bus, home), the
fixture service that plays the KIRVA service, a stub default browser, and the application."""
