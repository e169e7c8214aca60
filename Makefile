# Thin wrapper over CMake. `make run` and `make test` install what they need first.
JOBS      ?= $(shell nproc)
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
TSAN_DIR  ?= build-tsan
# The ThreadSanitizer build runs beside others: at most this many jobs.
TSAN_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 4 ] && n=4; echo $$n)
BUILD_TYPE ?= Release

.PHONY: all deps configure build run test test-sanitize test-tsan clean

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

# The tests labelled "tsan" (the render system, binders, frame buffers, deferred contexts, resource
# managers, media queues, the popup queue, the HTTP server and the phone remote's routes, the
# workspace load with its mesh uploader, and capture) in a ThreadSanitizer build; a report fails its test.
# A second whole build, so it is not part of `make test`.
test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DVELMAR_TSAN=ON -DVELMAR_UNITY=ON
	cmake --build $(TSAN_DIR) -j $(TSAN_JOBS) --target tsan_tests
	cd $(TSAN_DIR) && ctest -L tsan --output-on-failure -j $(TSAN_JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR)
