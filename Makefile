# The two commands that matter: `make run` and `make test`. Both install what is missing first.
SHELL := /bin/bash
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench fuzz check-sanitize screenshots format format-check clean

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

# libFuzzer targets over the whole Qt-free core, built with clang (16 where installed: 14
# crashes on parts of the core) in their own tree; each runs FUZZ_SECONDS, starting from the
# corpus it has found so far and the project's seed files.
FUZZ_SECONDS ?= 30
FUZZ_CXX ?= $(shell command -v clang++-16 || command -v clang++)
fuzz: deps
	@if [ ! -f build-fuzz/build.ninja ]; then \
	  CXX=$(FUZZ_CXX) cmake -S . -B build-fuzz -G Ninja -DZYR_CORE_ONLY=ON -DZYR_FUZZ=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
	cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/seeds/fuzz_memfile build-fuzz/seeds/fuzz_searchtxt
	@cp tests/fixtures/mem/*.mem build-fuzz/seeds/fuzz_memfile/
	@cp data/SEARCH.TXT build-fuzz/seeds/fuzz_searchtxt/
	@for f in build-fuzz/tests/fuzz/fuzz_*; do [ -x "$$f" ] || continue; \
	  n=$$(basename $$f); echo "== $$n"; mkdir -p build-fuzz/corpus/$$n build-fuzz/seeds/$$n; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    build-fuzz/corpus/$$n build-fuzz/seeds/$$n 2>&1 | grep -E '^(stat::number_of_executed_units|==|ERROR|SUMMARY)|Done' ; \
	  [ "$${PIPESTATUS[0]}" = 0 ] || exit 1; done

# The whole project with AddressSanitizer and UBSan in its own tree, and the whole test suite.
check-sanitize: deps
	@if [ ! -f build-asan/build.ninja ]; then \
	  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZYR_SANITIZE=ON \
	    -DZYR_BENCH=OFF; fi
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# The Debian package (cpack -G DEB) in $(BUILD)/; the ctest "package" checks the same.
.PHONY: package
package: build
	cd $(BUILD) && cpack -G DEB

screenshots: build
	bash scripts/screenshots

# clang-format over every C++ file the repository tracks.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
format:
	@clang-format -i $(FORMAT_FILES)

format-check:
	@clang-format --dry-run -Werror $(FORMAT_FILES) && echo "format-check: all files formatted"

clean:
	rm -rf $(BUILD) build-fuzz build-asan
