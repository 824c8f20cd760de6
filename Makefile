# The two commands a newcomer types: `make run` and `make test`. Both install what is
# missing (Debian packages, through scripts/install-deps.sh), configure, build, then
# start the workbench or run every test. `make run` installs and builds only what running
# needs; `make test` the rest.
BUILD ?= build
# The WebAssembly build of the core and the CLI (`make web`), run under node.
WEB_BUILD ?= build-web
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps deps-run configure build web web-site web-run test run bench fuzz package clean

all: build

deps:
	@bash scripts/install-deps.sh

deps-run:
	@bash scripts/install-deps.sh run

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DBYTEBENCH_TESTS=ON -DBYTEBENCH_BENCH=ON $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The core, the exercise library and bytebench-cli compiled to wasm with Debian's
# emscripten. Its tests (the core and exercise suites, and the wasm CLI against the native
# one in $(BUILD)) run under node from its own folder. Debian's emscripten runs its JS
# tools with node and finds their modules only through NODE_PATH.
web: deps
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DBYTEBENCH_NATIVE_CLI=$(abspath $(BUILD))/src/cli/bytebench-cli $(WEB_CMAKE_FLAGS) > /dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

# The browser workbench: the site folder (the page, its scripts, the core, the examples,
# the exercises and the help pages, and the one-file page bytebench.html), served on
# 127.0.0.1 by a static server. WEB_PORT=0 takes any free port.
WEB_SITE ?= $(WEB_BUILD)/site
WEB_PORT ?= 8080

web-site: web
	@bash scripts/web-site.sh $(WEB_BUILD)/src/web $(WEB_SITE)

web-run: web-site
	@node web/serve.mjs $(WEB_SITE) $(WEB_PORT)

# The wasm tests first, so that the native suite's summary is the last line; both always
# run, and either failing fails the target.
test: build web
	@cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS); web=$$?; \
		cd $(abspath $(BUILD)) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) && exit $$web

# The workbench and the headless runner only. A build folder made here leaves the tests
# and benchmarks out (GoogleTest and Google Benchmark come with `make test`, which turns
# them on); one configured before keeps its settings.
run: deps-run
	@if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null; \
	else cmake -S . -B $(BUILD) -G Ninja -DBYTEBENCH_TESTS=OFF -DBYTEBENCH_BENCH=OFF $(CMAKE_FLAGS) > /dev/null; fi
	@cmake --build $(BUILD) -j $(JOBS) --target bytebench bytebench-cli
	@$(BUILD)/src/app/bytebench

fuzz: deps
	@bash scripts/fuzz.sh

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	@rm -rf $(BUILD) $(WEB_BUILD)
