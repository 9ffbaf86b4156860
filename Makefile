# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Extra CMake options for all three builds (CI: CMAKE_ARGS=-DQUORVI_LINE_TABLES=ON).
CMAKE_ARGS ?=

.PHONY: deps configure build test run sanitize fuzz bench ci clean

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Extra options go to the app (ARGS="--exit-after-launch"); FAULTS names a fault script of the stand-in
# backend (FAULTS=devbackend/faults/launch-server-error.json).
run: build
	FAULTS="$(FAULTS)" scripts/run.sh $(BUILD) $(ARGS)

# Address, undefined-behaviour and leak checking over the whole test suite.
sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVI_SANITIZE=ON -DQUORVI_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

# Each libFuzzer target for a bounded time, JOBS targets at once.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVI_FUZZ=ON -DQUORVI_TESTS=OFF -DQUORVI_BENCH=OFF \
	  $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

bench: build
	scripts/run-benchmarks.sh $(BUILD)

ci: test sanitize fuzz

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
