# The README's commands. Each first installs what the build needs (scripts/setup.sh).
JOBS ?= $(shell nproc)

.PHONY: setup build test run screens bench fuzz clean

setup:
	@bash scripts/setup.sh

build: setup
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	@ln -sfn dev/bin build/bin

# Every test: unit, scene and end-to-end tests under the sanitizers, built with gcc and again with
# clang (warnings are errors in both), then each fuzz target over its seed corpus for a bounded number
# of runs.
test: build
	ctest --preset dev
	cmake --preset dev-clang >/dev/null
	cmake --build --preset dev-clang -j $(JOBS)
	ctest --preset dev-clang
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz

# The client's main job, headless unless a display is present; screenshots go to out/run/.
run: build
	bash scripts/run.sh

# A screenshot of every hall screen and panel, and of every registered table, in out/screens/; the
# client signs in as a guest on stand-in servers of its own (free ports, nothing kept).
screens: build
	build/dev/bin/qx-screens --resources resources --data servers/data --out out/screens

bench: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench/*; do [ -x "$$b" ] && "$$b" || exit 1; done

fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz/*; do n=$$(basename $$f); mkdir -p build/fuzz/fuzz-scratch/$$n; \
	  "$$f" -max_total_time=$${FUZZ_SECONDS:-60} build/fuzz/fuzz-scratch/$$n fuzz/corpus/$$n || exit 1; done

clean:
	rm -rf build out
