# `make test` and `make run` do the whole set-up on a fresh machine.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Offscreen, silent: how the tests and the benchmarks run.
HEADLESS = SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

.PHONY: setup configure build test run bench asan tsan clean content soak

setup:
	@bash scripts/setup

configure: setup
	@cmake --preset default >/dev/null

# Everything: the game, the tests and the benchmarks.
build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && $(HEADLESS) ctest --output-on-failure -j $(JOBS)

# The random players for longer: SOAK_SEEDS seeds of SOAK_MINUTES virtual minutes each, side by
# side. A failure prints its seed and the line that plays it again.
SOAK_SEEDS ?= 20
SOAK_MINUTES ?= 10

soak: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target test_projects_proj.linux_random
	@cd $(BUILD_DIR) && seq 1 $(SOAK_SEEDS) | xargs -P $(JOBS) -I{} env $(HEADLESS) KV2_RANDOM_SEED={} \
	  KV2_RANDOM_MINUTES=$(SOAK_MINUTES) tests/test_projects_proj.linux_random --gtest_brief=1 \
	  --gtest_filter=RandomPlayer.PlaysTheSeedAsked

# Only what the game needs.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target korvalle2
	@bash scripts/run $(BUILD_DIR) $(ARGS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@failed=""; \
	for b in $(BUILD_DIR)/bench/bench_*; do echo "== $$b"; $(HEADLESS) $$b || failed="$$failed $$b"; done; \
	echo "== $(BUILD_DIR)/bench/sprites 2000 120"; \
	$(HEADLESS) $(BUILD_DIR)/bench/sprites 2000 120 || failed="$$failed $(BUILD_DIR)/bench/sprites"; \
	if [ -n "$$failed" ]; then echo "== failed:$$failed"; exit 1; fi

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && $(HEADLESS) ctest --output-on-failure -j $(JOBS)

# The programs whose tests run threads (texture loading, HTTP, audio streaming and loading, the
# scheduler's and the director's main-thread queue, the console, the URL opener, the save
# writer, the server data cache's HTTP answers) under ThreadSanitizer; any report fails the run. Mesa's own threads are left out
# (tests/tsan.supp).
TSAN_TESTS = test_engine_textures test_engine_network test_engine_audio test_engine_base \
  test_engine_director test_engine_platform test_Game_Foundation test_Game_Online

tsan: setup
	@cmake --preset tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target $(TSAN_TESTS)
	@cd build-tsan && for t in $(TSAN_TESTS); do \
	  echo "tsan: $$t"; \
	  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
	  TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 $(TSAN_OPTIONS)" tests/$$t --gtest_brief=1 || exit 1; \
	done

# Regenerates the committed pictures, animations, particles and sounds of Resources/.
content:
	@bash scripts/setup content
	@/usr/bin/python3 tools/content/generate

clean:
	rm -rf build build-asan build-tsan
