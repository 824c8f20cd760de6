# The two commands a newcomer types: `make run` and `make test`. Both install what is
# missing (Debian packages, through scripts/install-deps.sh), configure, build, then
# start the workbench or run every test. `make run` installs and builds only what running
# needs; `make test` the rest.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps deps-run configure build test run bench fuzz package clean

all: build

deps:
	@bash scripts/install-deps.sh

deps-run:
	@bash scripts/install-deps.sh run

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DBYTEBENCH_TESTS=ON -DBYTEBENCH_BENCH=ON $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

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
	@rm -rf $(BUILD)
