# The two commands a newcomer needs: `make demo` and `make test`.
JOBS ?= $(shell n=$$(nproc); echo $$(( n > 8 ? 8 : n )))

.PHONY: all deps build test test-queue test-faults test-debug demo bench fuzz pictures tidy format format-check clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: build
	@ctest --preset release -j $(JOBS)

# Five hundred jobs queued at once all print, in order; it takes some minutes, so `make test` leaves it out.
test-queue: build
	@cd build && TEST_TMPDIR=$$PWD/test-tmp tests/system/system_queue_tests

# Every allocation, file write and port write of a print job and an installation failed in turn, not a sample of them;
# it takes long, so `make test` leaves it out.
test-faults: build
	@cd build && CORVEX_FAULT_SWEEP=full TEST_TMPDIR=$$PWD/test-tmp tests/system/system_fault_tests

# A fresh PC each time: the installer sets the package up on it from the disks, and the test page is printed into out/.
demo: build
	@rm -rf build/demo-pc
	@build/corvex --pc build/demo-pc print --out out

# Every benchmark, each figure beside its yardstick measured in the same run and its target. Takes some minutes.
bench: build
	@bench/run-all.sh build

build-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)

test-debug: build-debug
	@ctest --preset debug -j $(JOBS)

# The fuzz targets, built with clang and the sanitizers, each run briefly from its seed corpus (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 20
fuzz: build
	@tools/install-deps.sh --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target fuzz_targets
	@fuzz/run.sh $(FUZZ_SECONDS)

# The README's pictures, made by the package itself into docs/pictures.
pictures: build
	@tools/install-deps.sh --pictures
	@tools/pictures.sh build docs/pictures

# clang-tidy with the project's checks, over the compile commands of the release build.
tidy: build
	@tools/install-deps.sh --tidy
	@tools/tidy.sh build

format:
	@git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -r clang-format -i

format-check:
	@git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror

clean:
	rm -rf build build-debug build-fuzz
