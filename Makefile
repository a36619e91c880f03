# Front door. Everything real lives in CMake and scripts/.
BUILD ?= build
BUILD_WINDOWS ?= build-windows
JOBS  ?= $(shell nproc)

.PHONY: setup build windows run test bench listen sound-report clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The Windows programs, cross-built with mingw-w64 into $(BUILD_WINDOWS)/bin.
# The launcher embeds the native build's bundle.
windows: build
	@cmake -S . -B $(BUILD_WINDOWS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
		-DVELARIN_NATIVE_BUILD=$(abspath $(BUILD)) >/dev/null
	@cmake --build $(BUILD_WINDOWS) -j $(JOBS)

run: build
	$(BUILD)/launcher/Velarin

test: build windows
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	VELARIN_BUILD=$(BUILD) node --test --test-concurrency=1 tests/ launcher/tests/
	bash scripts/test-windows.sh $(BUILD_WINDOWS) $(JOBS)

bench: build windows
	BUILD_WINDOWS=$(BUILD_WINDOWS) bash bench/run.sh $(BUILD)

# Every bank as one WAV and one spectrogram, with a table of each sound's levels.
listen: build
	$(BUILD)/tools/sounds/listening_sheet $(BUILD)/listen

# Each rendered bell measured against the targets of the bell acoustics, with each bank's median.
sound-report: build
	$(BUILD)/tools/sounds/sound_report $(BUILD)/tools/sounds/rendered 0 1 2 3

clean:
	rm -rf $(BUILD) $(BUILD_WINDOWS)
