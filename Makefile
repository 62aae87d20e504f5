# Thin wrapper: set up (Debian packages), configure, build, test, demo.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure build test demo bench sanitize clean web web-serve web-for-tests

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# A short account: failures in full, why each skipped test was skipped, a summary line.
test: build web-for-tests
	@bash scripts/test.sh $(BUILD) $(JOBS)

demo: build
	@bash scripts/demo.sh $(BUILD)

bench: build
	@bash scripts/bench.sh $(BUILD)

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	@$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DPT_SANITIZE=ON $(CMAKE_FLAGS)"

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
