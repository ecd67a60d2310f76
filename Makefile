# Thin wrapper over CMake: `make demo` builds and sorts the example pair, `make deps test`
# installs what the tests need (Debian packages) and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES = cmake g++ make libgtest-dev libgmock-dev tmux ghostscript python3
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all build demo test deps bench clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	$(BUILD)/VARNOK examples/board-fill.ps examples/board-nofill.ps $(BUILD)/board-sorted.ps
	@echo "sorted plot: $(BUILD)/board-sorted.ps"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
