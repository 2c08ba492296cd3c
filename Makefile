# Two entry points: `make run` builds and starts the program, `make test` builds and runs
# every test. Both install the Debian packages the build needs when they are missing.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PACKAGES := g++ cmake make qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libsqlite3-dev fonts-liberation clang libclang-rt-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

FUZZ_SECONDS ?= 60
FUZZ_SEED ?= 0

.PHONY: run test build deps configure clean bench fuzz

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing >/dev/null; \
	fi

configure: deps
	@[ -f $(BUILD_DIR)/CMakeCache.txt ] || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@echo "Building in $(BUILD_DIR)/ (log: $(BUILD_DIR)/build.log)"
	@cmake --build $(BUILD_DIR) -j $(JOBS) >$(BUILD_DIR)/build.log 2>&1 || \
	  { grep -E 'error|Error' -A3 $(BUILD_DIR)/build.log | head -60; exit 1; }

run: build
	$(BUILD_DIR)/app/sortilan

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	@[ -f build-bench/CMakeCache.txt ] || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DSORTILAN_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS)

# The fuzz targets (clang, libFuzzer): the corpus of past findings, then FUZZ_SECONDS of
# fuzzing per target.
fuzz: deps
	JOBS=$(JOBS) FUZZ_SEED=$(FUZZ_SEED) bash fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) build-bench build-fuzz
