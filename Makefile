# `make test` and `make run` do the whole set-up on a fresh machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build test run asan clean content

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset default >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	@bash scripts/run $(BUILD_DIR) $(ARGS)

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# Regenerates the committed pictures, animations, particles and sounds of Resources/.
content: setup
	@/usr/bin/python3 tools/content/generate

clean:
	rm -rf build build-asan
