# The two commands a newcomer types: `make run` and `make test`. Both install what is
# missing (Debian packages, through scripts/install-deps.sh), configure, build, then
# start the workbench or run every test.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench fuzz package clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The workbench and the headless runner only: tests and benchmarks are built by `make test`
# and `make bench`, so a first `make run` does not wait for them.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target bytebench bytebench-cli
	@./$(BUILD)/src/app/bytebench

fuzz: deps
	@bash scripts/fuzz.sh

bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	@rm -rf $(BUILD)
