# Front door: every target does its own set-up on a fresh clone.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DNCSPLIT_WERROR=ON
endif
ifeq ($(SANITIZE),1)
  BUILD_DIR := build-sanitize
  BUILD_TYPE := Debug
  CMAKE_FLAGS += -DNCSPLIT_SANITIZE=ON
endif
# The software double-extended type in place of the x87 long double.
ifeq ($(SOFT_EXTENDED),1)
  BUILD_DIR := build-soft-extended
  CMAKE_FLAGS += -DNCSPLIT_SOFT_EXTENDED=ON
endif

.PHONY: all build test test-aarch64 run bench fuzz clean

all: build

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Starts the program in the scratch folder run/ on a copy of the bundled example.
run: build
	mkdir -p run
	cp examples/*.nc run/
	cd run && ../$(BUILD_DIR)/ncsplit

clean:
	rm -rf build build-sanitize build-soft-extended build-aarch64 build-bench build-fuzz run

# Cross-built for 64-bit ARM (build-aarch64/ncsplit), the whole suite run
# under qemu-user, the end-to-end tests on the ARM binary too.
APT_INSTALL = apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600
test-aarch64:
	@command -v aarch64-linux-gnu-g++ >/dev/null || ($(APT_INSTALL) g++-aarch64-linux-gnu)
	@command -v qemu-aarch64 >/dev/null || ($(APT_INSTALL) qemu-user)
	@test -f /usr/src/googletest/CMakeLists.txt || ($(APT_INSTALL) googletest)
	@test -f build-aarch64/build.ninja || cmake -S . -B build-aarch64 -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DNCSPLIT_GTEST_SOURCE_DIR=/usr/src/googletest $(CMAKE_FLAGS)
	cmake --build build-aarch64 -j $(JOBS)
	ctest --test-dir build-aarch64 --output-on-failure -j $(JOBS)

# Optimised build, generated programs, split against a plain copy (bench/).
bench:
	bash bench/run.sh

# libFuzzer targets, FUZZ_SECONDS each (tests/fuzz/).
fuzz:
	bash tests/fuzz/run.sh
