# Thin wrapper over CMake: `make demo` builds and sorts the example pair, `make deps test`
# installs what the tests need (Debian packages) and runs every test.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = cmake g++ make libgtest-dev libgmock-dev tmux ghostscript python3 clang libclang-rt-14-dev \
	man-db
FUZZ_SECONDS ?= 60
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all build demo test sanitize fuzz package package-check install deps bench clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/VARNOK examples/board-fill.ps examples/board-nofill.ps $(BUILD)/board-sorted.ps
	@echo "sorted plot: $(BUILD)/board-sorted.ps"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test once more, with AddressSanitizer and UndefinedBehaviorSanitizer built in.
sanitize:
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVARNOK_SANITIZE=ON
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

# Whole runs on fuzzed plot pairs for FUZZ_SECONDS, held to the plain model (clang's libFuzzer).
fuzz:
	CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVARNOK_FUZZ=ON
	cmake --build $(BUILD)-fuzz --target fuzz_run -j $(JOBS)
	python3 fuzz/seed.py $(BUILD)-fuzz/corpus
	$(BUILD)-fuzz/fuzz/fuzz_run -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -print_final_stats=1 \
		$(BUILD)-fuzz/corpus 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done' ; \
		test $${PIPESTATUS[0]} -eq 0

# The Debian package; package-check installs it here, uses it and removes it (root or sudo).
package: build
	cd $(BUILD) && cpack -G DEB

package-check: build
	scripts/check-package.sh $(BUILD)

install: build
	cmake --install $(BUILD)

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		$(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

# Times VARNOK against cat and a sed/grep pipeline on generated pairs (see bench/run.py).
bench: build
	python3 bench/run.py --varnok $(BUILD)/VARNOK --genplot $(BUILD)/bench/genplot \
		--peakrss $(BUILD)/bench/peakrss --workdir $(BUILD)/bench-data

clean:
	rm -rf $(BUILD)
