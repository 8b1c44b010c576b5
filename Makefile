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

.PHONY: all build test run bench fuzz clean format format-check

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
	rm -rf build build-sanitize build-bench build-fuzz run

# Optimised build, generated programs, split against a plain copy (bench/).
bench:
	bash bench/run.sh

# libFuzzer targets, FUZZ_SECONDS each (tests/fuzz/).
fuzz:
	bash tests/fuzz/run.sh

# The C++ sources against the committed .clang-format: format-check fails on
# the first file that formatting would change, format rewrites them.
FORMAT_SOURCES = $(shell find src tests bench -name '*.cpp' -o -name '*.h' | sort)
CLANG_FORMAT_INSTALLED = command -v clang-format >/dev/null || (apt-get update -qq && \
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 clang-format)

format-check:
	@$(CLANG_FORMAT_INSTALLED)
	clang-format --dry-run --Werror $(FORMAT_SOURCES)

format:
	@$(CLANG_FORMAT_INSTALLED)
	clang-format -i $(FORMAT_SOURCES)
