# Front door. Everything real lives in CMake and scripts/.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: setup build run test bench clean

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

clean:
	rm -rf $(BUILD)
