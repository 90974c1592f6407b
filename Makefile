# Thin wrapper over CMake: the build lives in build/.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# make install PREFIX=/usr/local DESTDIR=/tmp/stage: PREFIX is the
# installation prefix (CMAKE_INSTALL_PREFIX; /usr/local unless set once),
# DESTDIR a folder to stage the installation in.
PREFIX ?=
DESTDIR ?=

.PHONY: all configure test bench play install lint format format-check clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Builds and runs the benchmarks (Google Benchmark). What the real game
# costs on a real terminal: bench/terminal-costs, after make.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target dorvanex_bench
	$(BUILD)/bench/dorvanex_bench $(BENCH_FLAGS)

# Plays the sample map in play/; a map already there is kept, with its high score.
play: all
	@mkdir -p play
	@if [ ! -f play/mapone.map ] && [ -f $(BUILD)/mapone.map ]; then cp $(BUILD)/mapone.map play/mapone.map; fi
	cd play && ../$(BUILD)/dorvanex

install: configure
	@if [ -n "$(PREFIX)" ]; then cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null; fi
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# clang-tidy and cppcheck over every source of the build.
lint: configure
	cmake --build $(BUILD) --target lint

# clang-format over the sources, in place; format-check changes nothing.
format: configure
	cmake --build $(BUILD) --target format

format-check: configure
	cmake --build $(BUILD) --target format-check

clean:
	rm -rf $(BUILD)
