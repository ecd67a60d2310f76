# Thin front over CMake: each configuration is a preset of CMakePresets.json (release,
# test, sanitize, fuzz, hardened, windows, arm64 and their tests), built in its own
# directory. `make demo` installs what building needs, builds VARNOK without the tests and
# sorts the example pair; `make deps test` installs what the tests need (Debian packages)
# and runs every test. Targets that need more install it themselves.
SHELL := /bin/bash
# The builds CMake starts are makes too: they say nothing of entering their directories.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
# The seconds of the second fuzzer, of every output format with the aids and the sheet.
FUZZ_OUTPUTS_SECONDS ?= 20
# Seconds one test may take, so that a test that hangs fails instead of holding the run.
TEST_TIMEOUT ?= 300

# The Debian packages of every purpose, here alone (scripts/need.sh installs those
# missing, as root or with sudo; name:command when a command tells it is there).
# libdeflate compresses the PDF's streams, in less time than zlib at no greater size; zlib
# stays for the targets without it (Windows, arm64); qpdf and poppler's tools check and
# render the PDFs, and ps2pdf is what the benchmark holds the PDF to; gerbv reads the drill
# files back; man shows the manual page for its test.
BUILD_PACKAGES = cmake:cmake g++:g++ zlib1g-dev libdeflate-dev
TEST_PACKAGES = $(BUILD_PACKAGES) libgtest-dev tmux:tmux ghostscript:gs python3:python3 qpdf:qpdf gerbv:gerbv \
	poppler-utils:pdftoppm man-db:man
FUZZ_PACKAGES = $(BUILD_PACKAGES) clang:clang++ libclang-rt-14-dev python3:python3
BENCH_PACKAGES = $(BUILD_PACKAGES) dpkg-dev python3:python3 ghostscript:ps2pdf
DEB_PACKAGES = $(BUILD_PACKAGES) build-essential dpkg-dev debhelper git:git
PACKAGE_CHECK_PACKAGES = $(DEB_PACKAGES) lintian man-db:man
WINDOWS_PACKAGES = cmake:cmake g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix mingw-w64-tools \
	libz-mingw-w64-dev
WINDOWS_TEST_PACKAGES = $(BUILD_PACKAGES) $(WINDOWS_PACKAGES) googletest wine:wine wine64 tmux:tmux \
	python3:python3
ARM64_PACKAGES = cmake:cmake g++-aarch64-linux-gnu:aarch64-linux-gnu-g++
ARM64_TEST_PACKAGES = $(ARM64_PACKAGES) qemu-user:qemu-aarch64 googletest tmux:tmux \
	ghostscript:gs python3:python3
WEB_PACKAGES = cmake:cmake emscripten:emcc
WEB_TEST_PACKAGES = $(BUILD_PACKAGES) $(WEB_PACKAGES) chromium:chromium npm:npm qpdf:qpdf
NEED = scripts/need.sh

# A build directory configured before keeps its choice of tests; a new one has none.
CONFIGURE = cmake --preset release -B $(BUILD)
CONFIGURE_KEEP = $(CONFIGURE) $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DBUILD_TESTING=OFF)

.PHONY: all build demo tools test deps sanitize fuzz package package-check setup-check \
	install uninstall bench clean

all: build

build:
	$(CONFIGURE_KEEP)
	cmake --build $(BUILD) -j $(JOBS)

tools:
	@$(NEED) $(BUILD_PACKAGES)

demo: tools
	$(CONFIGURE_KEEP)
	cmake --build $(BUILD) -j $(JOBS) --target VARNOK
	$(BUILD)/VARNOK examples/board-fill.ps examples/board-nofill.ps $(BUILD)/board-sorted.ps
	@echo "sorted plot: $(BUILD)/board-sorted.ps"

deps:
	@$(NEED) $(TEST_PACKAGES)

test:
	cmake --preset test -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

# Every test once more, with AddressSanitizer and UndefinedBehaviorSanitizer built in.
sanitize:
	cmake --preset sanitize -B $(BUILD)-sanitize
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

# Whole runs on fuzzed plot pairs (clang's libFuzzer): in plain mode for FUZZ_SECONDS, held to
# the plain model (fuzz_run); then as PostScript, PDF or PNG with the print aids and the sheet
# for FUZZ_OUTPUTS_SECONDS, held to what every run leaves (fuzz_outputs); a run that takes
# over a minute is a fault, and so is every report of the sanitizers. The input of a fault is
# written to $(BUILD)-fuzz/.
FUZZ = UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 $(BUILD)-fuzz/fuzz/$(1) -max_total_time=$(2) \
	-max_len=$(3) -timeout=60 -print_final_stats=1 -artifact_prefix=$(BUILD)-fuzz/ $(BUILD)-fuzz/$(4) 2>&1 | \
	grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done|runtime error|fuzz_outputs:|Test unit' ; \
	test $${PIPESTATUS[0]} -eq 0
fuzz:
	@$(NEED) $(FUZZ_PACKAGES)
	cmake --preset fuzz -B $(BUILD)-fuzz
	cmake --build $(BUILD)-fuzz --target fuzz_run fuzz_outputs -j $(JOBS)
	python3 fuzz/seed.py $(BUILD)-fuzz/corpus
	python3 fuzz/seed.py --outputs $(BUILD)-fuzz/corpus-outputs
	$(call FUZZ,fuzz_run,$(FUZZ_SECONDS),8192,corpus)
	$(call FUZZ,fuzz_outputs,$(FUZZ_OUTPUTS_SECONDS),16384,corpus-outputs)

# The Debian package, built from debian/ by dpkg-buildpackage in $(DEB_BUILD); package-check
# builds it twice and holds it to being the same, to lintian, and to being installed here,
# used and removed (root or sudo).
DEB_BUILD ?= $(BUILD)-deb
package:
	@$(NEED) $(DEB_PACKAGES)
	@scripts/build-deb.sh $(DEB_BUILD)

package-check:
	@$(NEED) $(PACKAGE_CHECK_PACKAGES)
	@scripts/check-package.sh $(DEB_BUILD)

# `make demo` and `make deps test` from nothing, in a minimal Debian 12 with only git and
# make, on a clone of this checkout's HEAD (root, debootstrap; a few minutes).
setup-check:
	scripts/check-setup.sh

# `make install` puts the stripped program, its lower-case link, the manual page and the
# licence under PREFIX; `make uninstall` removes what the last install from this build
# directory put there (its list is $(BUILD)/install_manifest.txt). A PREFIX this user cannot
# write to is written through sudo, which the line before says.
PREFIX ?= /usr/local
install: tools
	$(CONFIGURE_KEEP)
	cmake --build $(BUILD) -j $(JOBS)
	@scripts/install.sh install $(BUILD) $(PREFIX)

uninstall:
	@scripts/install.sh uninstall $(BUILD)

# Times VARNOK against cat and a sed/grep pipeline on generated pairs (see bench/run.py),
# and beside it VARNOK built with the Debian package's hardening flags (the preset
# hardened: dpkg-buildflags with hardening=+all, as debian/rules has them), in
# $(HARDENED_BUILD). Then the page in headless Chromium against VARNOK built for one
# thread (the preset one-thread, as the page is built) in $(ONE_THREAD_BUILD), on the
# example pair and a pair of 1,000,000 lines (bench/web.js).
HARDENED_BUILD ?= $(BUILD)-hardened
ONE_THREAD_BUILD ?= $(BUILD)-onethread
WEB_BENCH_DATA = $(BUILD)/bench-data/web
bench: build web web-modules
	@$(NEED) $(BENCH_PACKAGES)
	cmake --preset hardened -B $(HARDENED_BUILD)
	cmake --build $(HARDENED_BUILD) -j $(JOBS) --target VARNOK
	python3 bench/run.py --varnok $(BUILD)/VARNOK --genplot $(BUILD)/bench/genplot \
		--peakrss $(BUILD)/bench/peakrss --copyfloor $(BUILD)/bench/copyfloor --workdir $(BUILD)/bench-data \
		--hardened $(HARDENED_BUILD)/VARNOK
	cmake --preset one-thread -B $(ONE_THREAD_BUILD)
	cmake --build $(ONE_THREAD_BUILD) -j $(JOBS) --target VARNOK
	mkdir -p $(WEB_BENCH_DATA)
	$(BUILD)/bench/genplot examples/board-fill.ps 1000000 $(WEB_BENCH_DATA)/board-fill.ps \
		$(WEB_BENCH_DATA)/board-nofill.ps
	NODE_PATH=$(abspath $(WEB_MODULES)) node bench/web.js $(WEB_BUILD)/index.html \
		$(ONE_THREAD_BUILD)/VARNOK $(BUILD)/VARNOK examples $(WEB_BENCH_DATA)

clean:
	rm -rf $(BUILD) $(DEB_BUILD) $(HARDENED_BUILD) $(WINDOWS_BUILD) $(ARM64_BUILD) $(WEB_BUILD) $(ONE_THREAD_BUILD)

# Windows: `make windows` cross-builds a static 64-bit VARNOK.exe with MinGW-w64 (its
# resources with the MinGW resource compiler) and packs it with its manual, a README for
# Windows users and the examples into a zip (packaging/windows.cmake); `make windows-test`
# also builds the Linux build in $(BUILD), which it compares with, and the tests for
# Windows, and runs them under wine (scripts/wine-ctest.sh). Each installs the Debian
# packages it needs.
WINDOWS_BUILD ?= build-windows

.PHONY: windows windows-test

windows:
	@$(NEED) $(WINDOWS_PACKAGES)
	cmake --preset windows -B $(WINDOWS_BUILD)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && cpack -G ZIP

windows-test: windows
	@$(NEED) $(WINDOWS_TEST_PACKAGES)
	$(CONFIGURE_KEEP)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --preset windows-test -B $(WINDOWS_BUILD) -DVARNOK_LINUX_BUILD=$(abspath $(BUILD))
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	scripts/wine-ctest.sh $(WINDOWS_BUILD) --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

# Linux on 64-bit ARM: `make arm64` cross-builds VARNOK with Debian's cross compiler;
# `make arm64-test` builds the tests for arm64 too (GoogleTest from Debian's sources) and
# runs them under qemu-user, where the scan is NEON's and char is unsigned; the Linux build
# in $(BUILD) is built too, and the PDF test holds the files to its.
ARM64_BUILD ?= build-arm64

.PHONY: arm64 arm64-test

arm64:
	@$(NEED) $(ARM64_PACKAGES)
	cmake --preset arm64 -B $(ARM64_BUILD)
	cmake --build $(ARM64_BUILD) -j $(JOBS) --target VARNOK

arm64-test:
	@$(NEED) $(ARM64_TEST_PACKAGES)
	$(CONFIGURE_KEEP)
	cmake --build $(BUILD) -j $(JOBS) --target VARNOK
	cmake --preset arm64-test -B $(ARM64_BUILD) -DVARNOK_LINUX_BUILD=$(abspath $(BUILD))
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	ctest --test-dir $(ARM64_BUILD) --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

# The browser: `make web` builds VARNOK with Debian's emscripten (the preset web) into one
# page, $(WEB_BUILD)/index.html, and packs it with its README, the licence and the examples
# into $(WEB_BUILD)/varnok-4.11-web.zip; `make web-test` opens the page from the disk in
# headless Chromium, driven by puppeteer-core (the npm registry, pinned in
# tests/web/package-lock.json), and holds what it does to the Linux build in $(BUILD). emcc
# runs its tools with the node on the PATH; they load Debian's acorn from /usr/share/nodejs.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
WEB_MODULES = $(WEB_BUILD)/test/node_modules

.PHONY: web web-test web-modules

web:
	@$(NEED) $(WEB_PACKAGES)
	$(WEB_ENV) cmake --preset web -B $(WEB_BUILD) -DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-modules:
	@$(NEED) $(WEB_TEST_PACKAGES)
	mkdir -p $(WEB_BUILD)/test
	cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/test/
	cd $(WEB_BUILD)/test && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error

web-test: web web-modules
	$(CONFIGURE_KEEP)
	cmake --build $(BUILD) -j $(JOBS) --target VARNOK
	NODE_PATH=$(abspath $(WEB_MODULES)) VARNOK_PAGE=$(abspath $(WEB_BUILD)/index.html) \
		VARNOK_BINARY=$(abspath $(BUILD)/VARNOK) VARNOK_SOURCE_DIR=$(abspath .) \
		VARNOK_SHOTS=$(abspath $(WEB_BUILD)/test/shots) \
		node --test --test-reporter=spec tests/web/page_test.js
