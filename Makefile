# Every target runs the set-up first, so a fresh Debian machine needs nothing else.
BUILD ?= build
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DVELMORA_WERROR=ON
endif
ifeq ($(SANITIZE),1)
CMAKE_FLAGS += -DVELMORA_SANITIZE=ON
endif

.PHONY: setup build play test test-tsan bench clean

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

play: build
	@bash scripts/play $(BUILD)

test: build
	@bash scripts/run-tests $(BUILD)

# The sound tests, whose loading and stream threads share the mixer, under the thread sanitizer.
test-tsan: setup
	@cmake -S . -B build-tsan -G Ninja $(CMAKE_FLAGS) -DVELMORA_TSAN=ON >/dev/null
	@cmake --build build-tsan --target test_audio
	@SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/test_audio

bench: build
	@bash scripts/run-benchmarks $(BUILD)

clean:
	rm -rf build build-asan build-tsan
