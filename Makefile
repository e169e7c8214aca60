# Thin wrapper over CMake. `make run` and `make test` install what they need first.
JOBS      ?= $(shell nproc)
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
BUILD_TYPE ?= Release

.PHONY: all deps configure build run test test-sanitize clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVELMAR_UNITY=ON

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	bash scripts/run-program $(BUILD_DIR)

# The tests labelled "sanitize" in an ASan + UBSan build (line tables only, to build faster).
# A second whole build, so it is not part of `make test`.
test-sanitize: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DVELMAR_SANITIZE=ON -DVELMAR_UNITY=ON
	cmake --build $(ASAN_DIR) -j $(JOBS) --target sanitize_tests
	cd $(ASAN_DIR) && ctest -L sanitize --output-on-failure -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
