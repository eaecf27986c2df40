# Two entry points: `make run` builds and starts the application, `make test` builds everything
# and runs every test. Both install the Debian packages they need first.

BUILD_PACKAGES := cmake ninja-build g++ pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev \
  libbrotli-dev nlohmann-json3-dev libicu-dev libgtest-dev libbenchmark-dev
RUN_PACKAGES := xvfb xauth dbus xdotool imagemagick
TEST_PACKAGES := $(RUN_PACKAGES) xdotool x11-utils openbox python3 python3-websocket \
  python3-pytest python3-gi gir1.2-gtk-3.0 clang clang-format libclang-rt-14-dev wmctrl \
  imagemagick xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils xclip

JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps-build deps-test build clean

deps-build:
	@tools/install-packages.sh $(BUILD_PACKAGES) $(RUN_PACKAGES)

deps-test:
	@tools/install-packages.sh $(BUILD_PACKAGES) $(TEST_PACKAGES)

build: deps-build
	cmake -S . -B build -G Ninja $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS) --target kirva-desktop

run: build
	@tools/run-app.sh build/src/kirva-desktop

test: deps-test
	@tests/run-all.sh

clean:
	rm -rf build build-*
