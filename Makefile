# Front door. Everything real lives in CMake and scripts/.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: setup build run test bench listen clean

setup:
	@bash scripts/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/launcher/Velarin

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	VELARIN_BUILD=$(BUILD) node --test --test-concurrency=1 tests/ launcher/tests/

bench: build
	bash bench/run.sh $(BUILD)

# Every bank as one WAV and one spectrogram, with a table of each sound's levels.
listen: build
	$(BUILD)/tools/sounds/listening_sheet $(BUILD)/listen

clean:
	rm -rf $(BUILD)
