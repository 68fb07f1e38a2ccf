# Every target runs the set-up first, so a fresh Debian machine needs nothing else.
BUILD ?= build
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DVELMORA_WERROR=ON
endif
ifeq ($(SANITIZE),1)
CMAKE_FLAGS += -DVELMORA_SANITIZE=ON
endif

.PHONY: setup build play test bench clean

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

play: build
	@bash scripts/play $(BUILD)

test: build
	@bash scripts/run-tests $(BUILD)

bench: build
	@bash scripts/run-benchmarks $(BUILD)

clean:
	rm -rf build build-asan
