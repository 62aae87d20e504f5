# Thin wrapper: set up (Debian packages), configure, build, test, demo, install.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

# What `make demo` and `make install` build: the programs they run, and the pieces those
# load or read (the window module comes with the programs; the GIF recorder writes the
# demo's show.gif).
DEMO_TARGETS = pixoram tam makepics pt_record_gif
INSTALL_TARGETS = pixoram tam manpages

.PHONY: setup configure build test demo bench sanitize clean install uninstall \
        setup-demo configure-demo web web-serve web-for-tests

setup:
	@bash scripts/setup.sh test

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_TESTS=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A short account: failures in full, why each skipped test was skipped, a summary line.
test: build web-for-tests
	@bash scripts/test.sh $(BUILD) $(JOBS)

# Only what the demo runs: no GoogleTest, clang or Xvfb installed, no tests built. A build
# folder that already has the tests keeps them.
setup-demo:
	@bash scripts/setup.sh demo

configure-demo: setup-demo
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $$(test -f $(BUILD)/CMakeCache.txt || echo -DPT_TESTS=OFF) $(CMAKE_FLAGS) >/dev/null

demo: configure-demo
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	@bash scripts/demo.sh $(BUILD)

bench: build web-for-tests
	@bash scripts/bench.sh $(BUILD)

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DPT_SANITIZE=ON $(CMAKE_FLAGS)"

# make install [PREFIX=/usr/local] [DESTDIR=]: pixoram, tam, the window module, man pages,
# bash completion and a desktop entry; make uninstall (same PREFIX and DESTDIR) removes
# exactly the files the last make install wrote.
install: configure-demo
	@cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt >$(BUILD)/installed-files.txt

uninstall:
	@bash scripts/uninstall.sh "$(BUILD)/installed-files.txt" "$(DESTDIR)$(PREFIX)"

# The web page: build-web/site, static files (see README, "In a web page").
web:
	@bash scripts/setup.sh web
	@bash scripts/web.sh $(BUILD) $(JOBS)

# Serves the page on 127.0.0.1 (PORT, default 8000) for a local try.
PORT ?= 8000
web-serve: web
	@node scripts/web_serve.js build-web/site $(PORT)

# The tests take the web page along when emscripten is installed; its browser test runs
# when chromium is there too, and says why it was skipped otherwise.
web-for-tests: build
	@if command -v em++ >/dev/null 2>&1 && command -v node >/dev/null 2>&1; then \
	  bash scripts/web.sh $(BUILD) $(JOBS); fi

clean:
	rm -rf build build-asan build-fuzz build-web
