# Thin wrapper over CMake: the build lives in build/.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# Warnings are errors in the builds made here (and so in CI); a plain cmake
# build, a packager's, keeps them warnings. make WERROR=OFF to build anyway.
WERROR ?= ON
# make install PREFIX=/usr/local DESTDIR=/tmp/stage: PREFIX is the
# installation prefix (CMAKE_INSTALL_PREFIX; /usr/local unless set once),
# DESTDIR a folder to stage the installation in.
PREFIX ?=
DESTDIR ?=

.PHONY: all configure configure-play test test-asan fuzz bench-needs bench play install uninstall deb lint format format-check clean

# The sanitized builds: the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets, each in its own folder.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CLANGXX ?= clang++
SANITIZE = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
export ASAN_OPTIONS ?= detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS ?= print_stacktrace=1

# Every configure of a build folder gets these; a change of any of them
# configures the folder again (.ci/configure keeps what it was given).
CONFIG_ARGS = -DDORVANEX_WERROR=$(WERROR) $(if $(PREFIX),-DCMAKE_INSTALL_PREFIX=$(PREFIX)) $(CMAKE_FLAGS)

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# Everything, the tests with it: first what they need from the
# distribution's packages (.ci/needs holds the one list).
configure:
	@.ci/needs install test
	@.ci/configure $(BUILD) full $(CONFIG_ARGS)

# Only what playing and installing need: the compiler's tools.
configure-play:
	@.ci/needs check play
	@.ci/configure $(BUILD) play $(CONFIG_ARGS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan:
	@.ci/needs install test-asan
	@.ci/configure $(ASAN_BUILD) full -DCMAKE_CXX_COMPILER=$(CLANGXX) "-DCMAKE_CXX_FLAGS=$(SANITIZE)" $(CONFIG_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS; the plain build makes the seeds.
fuzz: all
	@.ci/needs install fuzz
	@.ci/configure $(FUZZ_BUILD) play -DCMAKE_CXX_COMPILER=$(CLANGXX) -DDORVANEX_FUZZ=ON \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link $(SANITIZE)" $(CONFIG_ARGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	fuzz/run.sh $(FUZZ_BUILD) $(BUILD) $(FUZZ_SECONDS)

# Builds and runs the benchmarks (Google Benchmark). What the real game
# costs on a real terminal: bench/terminal-costs, after make.
# Google Benchmark is looked for when the folder is configured, so it is
# installed first.
bench-needs:
	@.ci/needs install bench

bench: bench-needs configure
	cmake --build $(BUILD) -j $(JOBS) --target dorvanex_bench
	$(BUILD)/bench/dorvanex_bench $(BENCH_FLAGS)

# Plays the sample map in play/; a map already there is kept, with its high
# score. Builds only what playing needs: the game, the map tool and the
# sample maps (the map tool makes them), none of the tests.
play: configure-play
	cmake --build $(BUILD) -j $(JOBS) --target dorvanex maps
	@mkdir -p play
	@if [ ! -f play/mapone.map ] && [ -f $(BUILD)/mapone.map ]; then cp $(BUILD)/mapone.map play/mapone.map; fi
	cd play && ../$(BUILD)/dorvanex

# Builds only what it installs. uninstall removes what install puts there
# (the same DESTDIR and PREFIX), and nothing else: the players' own maps and
# scores stay.
install: configure-play
	cmake --build $(BUILD) -j $(JOBS) --target installables
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

uninstall: configure-play
	cmake --build $(BUILD) -j $(JOBS) --target installables
	.ci/uninstall $(BUILD) "$(DESTDIR)"

# The Debian package, BUILD/dorvanex_VERSION_ARCH.deb (debian/), built from
# a copy of the source in BUILD/deb and checked by lintian.
deb:
	@.ci/needs install deb
	JOBS=$(JOBS) .ci/deb $(BUILD)

# clang-tidy and cppcheck over every source of the build.
lint: configure
	@.ci/needs install lint
	LINT_JOBS=$(JOBS) cmake --build $(BUILD) --target lint

# clang-format over the sources, in place; format-check changes nothing.
format: configure
	cmake --build $(BUILD) --target format

format-check: configure
	cmake --build $(BUILD) --target format-check

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)

# The browser build: the site in $(WEB_BUILD)/site. Emscripten from the
# distribution, whose node tools need the distribution's node modules;
# xterm.js and the test driver from web/package-lock.json.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_NODE_PATH ?= /usr/share/nodejs
NPM ?= npm

.PHONY: web-needs web web-serve test-web web-costs

web/node_modules/.installed: web/package.json web/package-lock.json
	cd web && $(NPM) ci --no-audit --no-fund
	touch $@

# The site needs only the sample maps of the native build.
web-needs:
	@.ci/needs install web

web: configure-play web-needs web/node_modules/.installed
	cmake --build $(BUILD) -j $(JOBS) --target maps
	@NODE_PATH=$(WEB_NODE_PATH) CONFIGURE_WRAPPER=emcmake .ci/configure $(WEB_BUILD) plain \
	  -DCMAKE_BUILD_TYPE=Release -DDORVANEX_BUILT_MAPS_DIR=$(abspath $(BUILD))/maps $(CMAKE_FLAGS)
	NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS)

# A plain static server is all the site needs.
web-serve: web
	@echo "DORVANEX in the browser: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The site in headless Chromium, against the in-memory screens of the same
# key scripts.
test-web: configure web
	@.ci/needs install test-web
	cmake --build $(BUILD) -j $(JOBS) --target web_screens dorvanex-map
	node web/test/web_test.js --site $(WEB_BUILD)/site --screens $(BUILD)/tests/web/web_screens \
	  --map-tool $(BUILD)/dorvanex-map --map-source maps/mapone.txt

# What the browser build costs: sizes, load to menu, CPU at the menu and in
# play, beside the yardstick (about seven minutes).
web-costs: web
	cmake --build $(BUILD) -j $(JOBS) --target dorvanex-map
	node web/test/web_costs.js --site $(WEB_BUILD)/site --map-tool $(BUILD)/dorvanex-map

# pyflakes over the Python: the end-to-end tests and their tmux harness,
# bench/terminal-costs and its tests (Debian's pyflakes3).
PYFLAKES ?= pyflakes3
PYTHON_SOURCES ?= tests bench

.PHONY: lint-py

lint-py:
	$(PYFLAKES) $(PYTHON_SOURCES)

# ESLint over the page's scripts and their tests (web/eslint.config.mjs),
# the version pinned in web/package-lock.json.
.PHONY: lint-web
lint-web: web-needs web/node_modules/.installed
	cd web && node_modules/.bin/eslint --max-warnings 0 .

# Random one-operator faults in the program's own sources, each built and
# tested alone in a private copy of the tree (minutes; not part of make
# test): MUTANTS=N of them (40), drawn by SEED=S (today's date), on JOBS
# cores. MUTANTS_WORK=DIR keeps the copies there for the next run.
MUTANTS ?= 40
SEED ?=
MUTANTS_WORK ?=

.PHONY: mutants
mutants:
	MUTANTS="$(MUTANTS)" SEED="$(SEED)" JOBS="$(JOBS)" MUTANTS_WORK="$(MUTANTS_WORK)" .ci/mutants
