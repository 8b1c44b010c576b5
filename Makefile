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

.PHONY: all build test run bench fuzz clean windows windows-tools test-windows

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
	rm -rf build build-sanitize build-bench build-fuzz build-windows run

# Optimised build, generated programs, split against a plain copy (bench/).
bench:
	bash bench/run.sh

# libFuzzer targets, FUZZ_SECONDS each (tests/fuzz/).
fuzz:
	bash tests/fuzz/run.sh

# Windows: a MinGW-w64 cross-build into build-windows/ (ncsplit.exe, linked
# statically), and its tests under wine (tests/windows/run.sh).
WINDOWS_BUILD_DIR := build-windows
# No link-time optimisation: MinGW's GCC 12 then warns falsely about a
# string search in the screen console.
WINDOWS_CMAKE_FLAGS := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DNCSPLIT_GOOGLETEST_SOURCE=/usr/src/googletest -DNCSPLIT_LINK_TIME_OPTIMISATION=OFF
ifeq ($(CI),true)
  WINDOWS_CMAKE_FLAGS += -DNCSPLIT_WERROR=ON
endif

windows-tools:
	@command -v x86_64-w64-mingw32-g++-posix >/dev/null || (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 g++-mingw-w64-x86-64-posix)
	@test -f /usr/src/googletest/CMakeLists.txt || (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 googletest)
	@command -v wine >/dev/null || (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 wine wine64)

$(WINDOWS_BUILD_DIR)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WINDOWS_CMAKE_FLAGS)

windows: windows-tools $(WINDOWS_BUILD_DIR)/build.ninja
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

test-windows: windows build
	bash tests/windows/run.sh $(BUILD_DIR) $(WINDOWS_BUILD_DIR)
