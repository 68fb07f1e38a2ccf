# Every target runs the set-up first, so a fresh Debian machine needs nothing else.
BUILD ?= build
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DVELMORA_WERROR=ON
endif
ifeq ($(SANITIZE),1)
CMAKE_FLAGS += -DVELMORA_SANITIZE=ON
endif

.PHONY: setup build play test test-tsan fuzz bench clean

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

# Only the program and its data, not the test programs.
play: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) --target velmora
	@bash scripts/play $(BUILD)

test: build
	@bash scripts/run-tests $(BUILD)

# The programs whose threads share state under the thread sanitizer: the sound tests (loading
# and stream threads share the mixer), the platform's (the film fetch and browser reaper
# threads) and the program's (its loading thread). tests/tsan.supp names the driver code whose
# own locking the sanitizer cannot see. They run in a private network namespace, as the suite does.
TSAN_TESTS = test_audio test_platform test_app test_net
test-tsan: setup
	@cmake -S . -B build-tsan -G Ninja $(CMAKE_FLAGS) -DVELMORA_TSAN=ON >/dev/null
	@cmake --build build-tsan --target $(TSAN_TESTS)
	@for t in $(TSAN_TESTS); do \
	  SDL_AUDIODRIVER=dummy TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	    bash scripts/private-net build-tsan/tests/$$t || exit 1; \
	done

# Every fuzz target as a libFuzzer program (clang, with the address and undefined-behaviour
# checks), each run for FUZZ_SECONDS from its seeds; a finding fails.
FUZZ_SECONDS ?= 20
fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVELMORA_FUZZ=ON >/dev/null
	@cmake --build build-fuzz --target fuzz_all
	@bash scripts/run-fuzz build-fuzz $(FUZZ_SECONDS)

# Every benchmark program, one table; BENCH_ARGS go to each (a filter, repetitions).
BENCH_ARGS ?=
bench: build
	@bash scripts/run-benchmarks $(BUILD) $(BENCH_ARGS)

clean:
	rm -rf build build-asan build-tsan build-fuzz
