# Thin wrapper over CMake: the build lives in build/.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all configure test bench play clean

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

clean:
	rm -rf $(BUILD)
