# The two commands that matter: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench fuzz screenshots format format-check clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/src/zyr250 ]; then $(BUILD)/src/zyr250; else $(BUILD)/cli/zyr250-cli --help; fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

# libFuzzer targets, built with clang in their own tree; each runs a short while.
FUZZ_SECONDS ?= 30
fuzz: deps
	@if [ ! -f build-fuzz/build.ninja ]; then \
	  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZYR_CORE_ONLY=ON -DZYR_FUZZ=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
	cmake --build build-fuzz -j $(JOBS)
	@for f in build-fuzz/tests/fuzz/fuzz_*; do [ -x "$$f" ] || continue; \
	  echo "== $$f"; mkdir -p build-fuzz/corpus/$$(basename $$f); \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$(basename $$f) || exit 1; done

screenshots: build
	bash scripts/screenshots

# clang-format over every C++ file the repository tracks.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
format:
	@clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run -Werror $(FORMAT_FILES) && echo "format-check: all files formatted"

clean:
	rm -rf $(BUILD) build-fuzz
