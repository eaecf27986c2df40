# Entry points: `make run` builds and starts the application (against a demo service on
# loopback, or against KIRVA_WEB_ORIGIN when given), `make test` builds everything and runs
# every test, `make package` builds the Debian package. Each installs the Debian packages it
# needs first.

BUILD_PACKAGES := cmake ninja-build g++ pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev \
  libbrotli-dev nlohmann-json3-dev libicu-dev libgtest-dev libbenchmark-dev
RUN_PACKAGES := xvfb xauth dbus xdotool imagemagick python3
PACKAGE_PACKAGES := dpkg-dev file lintian
TEST_PACKAGES := $(RUN_PACKAGES) xdotool x11-utils openbox python3 python3-websocket \
  python3-pytest python3-pytest-xdist python3-gi gir1.2-gtk-3.0 libglib2.0-bin clang clang-format \
  clang-tidy libclang-rt-14-dev wmctrl \
  imagemagick xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils xclip \
  iproute2 util-linux ccache $(PACKAGE_PACKAGES)

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# `make run` with no origin builds a copy of the application for the demo service on this
# loopback port (in build-demo/); with KIRVA_WEB_ORIGIN it builds one for that origin (in
# build-run/). The product build (build/) keeps its default origin.
DEMO_PORT ?= 18480
KIRVA_WEB_ORIGIN ?=
# The application's identifier (its single instance on the session bus, its folder under
# ~/.config, its desktop entry). The product and the package keep the project's own,
# example.kirva.desktop, unless one is given; the copies `make run` builds add .demo or .run
# to it, so they run beside an installed KIRVA and keep their own files.
KIRVA_IDENTIFIER ?=
PRODUCT_IDENTIFIER := $(or $(KIRVA_IDENTIFIER),example.kirva.desktop)
FIRST_BUILD_NOTE = @echo "Building (the first build takes a few minutes; later ones are quick)."

.PHONY: help run test package deps-build deps-test deps-package build clean

help:
	@echo "make run       build the application and start it against a demo service on"
	@echo "               127.0.0.1:$(DEMO_PORT) (DEMO_PORT=...), or against your service with"
	@echo "               make run KIRVA_WEB_ORIGIN=https://..."
	@echo "make package   build the Debian package (KIRVA_WEB_ORIGIN=... for your service)"
	@echo "make test      build everything and run every test"
	@echo "make build     build the product (build/src/kirva-desktop)"
	@echo "make clean     remove the build folders"

deps-build:
	@tools/install-packages.sh $(BUILD_PACKAGES) $(RUN_PACKAGES)

deps-test:
	@tools/install-packages.sh $(BUILD_PACKAGES) $(TEST_PACKAGES)

deps-package:
	@tools/install-packages.sh $(BUILD_PACKAGES) $(PACKAGE_PACKAGES)

build: deps-build
	$(FIRST_BUILD_NOTE)
	cmake -S . -B build -G Ninja $(if $(KIRVA_IDENTIFIER),-DKIRVA_IDENTIFIER=$(KIRVA_IDENTIFIER)) \
	  $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target kirva-desktop

ifeq ($(strip $(KIRVA_WEB_ORIGIN)),)
run: deps-build
	$(FIRST_BUILD_NOTE)
	@cmake -S . -B build-demo -G Ninja -DKIRVA_WEB_ORIGIN=http://127.0.0.1:$(DEMO_PORT) \
	  -DKIRVA_IDENTIFIER=$(PRODUCT_IDENTIFIER).demo \
	  -DKIRVA_BUILD_TESTS=OFF -DKIRVA_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-demo -j $(JOBS) --target kirva-desktop
	@tools/run-demo.sh build-demo/src/kirva-desktop $(DEMO_PORT)
else
run: deps-build
	$(FIRST_BUILD_NOTE)
	@cmake -S . -B build-run -G Ninja -DKIRVA_WEB_ORIGIN=$(KIRVA_WEB_ORIGIN) \
	  -DKIRVA_IDENTIFIER=$(PRODUCT_IDENTIFIER).run \
	  -DKIRVA_BUILD_TESTS=OFF -DKIRVA_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-run -j $(JOBS) --target kirva-desktop
	@tools/run-app.sh build-run/src/kirva-desktop
endif

# A Release build installed under /usr, packed by CPack into build-package/*.deb, for
# KIRVA_WEB_ORIGIN when given (the package's Homepage is the origin it is built for).
package: deps-package
	$(FIRST_BUILD_NOTE)
	@KIRVA_WEB_ORIGIN='$(KIRVA_WEB_ORIGIN)' KIRVA_IDENTIFIER='$(KIRVA_IDENTIFIER)' \
	  tools/make-package.sh build-package

test: deps-test
	@tests/run-all.sh

clean:
	rm -rf build build-*
