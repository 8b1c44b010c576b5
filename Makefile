# Front door: every target does its own set-up on a fresh clone.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
  CMAKE_FLAGS += -DNCSPLIT_WERROR=ON
endif

# The program alone, without the tests, for installing and packaging: it
# needs neither GoogleTest nor tmux (a GoogleTest looked for is an error).
PREFIX ?= /usr/local
RELEASE_DIR := build-release
PACKAGE_DIR := build-package
RELEASE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
ifeq ($(CI),true)
  RELEASE_FLAGS += -DNCSPLIT_WERROR=ON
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

.PHONY: all build test judge test-restart-truth test-aarch64 run bench fuzz clean install uninstall package format \
  format-check windows windows-tools wine-tools test-windows

# $(call install_when_missing,COMMAND,DEBIAN-PACKAGE)
install_when_missing = command -v $(1) >/dev/null || (apt-get update -qq && \
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 $(2))

all: build

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The manual page's test renders it with groff; the restart check's is judged
# by an independent interpreter, unpacked once into build-judge/ for every build.
test: build judge
	@$(call install_when_missing,groff,groff-base)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# Offline, the judge's tests skip and say so; in CI a judge that cannot be
# fetched fails the run, so that they are never skipped there unseen.
judge:
ifeq ($(CI),true)
	@bash tests/restart_truth/fetch_judge.sh build-judge
else
	@bash tests/restart_truth/fetch_judge.sh build-judge || \
	  echo "make: the judge was not fetched; the restart_truth tests will skip" >&2
endif

# The restart check against the interpreter alone (tests/restart_truth/),
# with the table of cuts and every claim of the check that the judge breaks.
test-restart-truth: build judge
	ctest --test-dir $(BUILD_DIR) --verbose -L restart_truth

# Starts the program in the scratch folder run/ on a copy of the bundled example.
run: build
	mkdir -p run
	cp examples/*.nc run/
	cd run && ../$(BUILD_DIR)/ncsplit

clean:
	rm -rf build build-sanitize build-soft-extended build-aarch64 build-bench build-fuzz build-release build-package \
	  build-windows build-judge run

# Into $(DESTDIR)$(PREFIX): bin/, share/man/man1/, share/doc/ncsplit/.
install:
	cmake -S . -B $(RELEASE_DIR) $(RELEASE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR)

# Removes what the last make install wrote (give it the same DESTDIR).
uninstall:
	@test -f $(RELEASE_DIR)/install_manifest.txt || \
	  { echo "make uninstall: nothing was installed from $(RELEASE_DIR)/" >&2; exit 1; }
	DESTDIR="$(DESTDIR)" cmake --build $(RELEASE_DIR) --target uninstall

# The Debian package in $(PACKAGE_DIR)/, checked by lintian (no error allowed).
# CPack finds the libraries the program needs with file and dpkg-shlibdeps.
package:
	@$(call install_when_missing,dpkg-shlibdeps,dpkg-dev)
	@$(call install_when_missing,file,file)
	@$(call install_when_missing,lintian,lintian)
	cmake -S . -B $(PACKAGE_DIR) $(RELEASE_FLAGS) -DNCSPLIT_DEBIAN_PACKAGE=ON -DCMAKE_INSTALL_PREFIX=/usr
	rm -f $(PACKAGE_DIR)/*.deb
	cmake --build $(PACKAGE_DIR) -j $(JOBS) --target package
	lintian --fail-on error --tag-display-limit 0 $(PACKAGE_DIR)/*.deb

# Cross-built for 64-bit ARM (build-aarch64/ncsplit), the whole suite run
# under qemu-user, the end-to-end tests on the ARM binary too.
test-aarch64:
	@$(call install_when_missing,aarch64-linux-gnu-g++,g++-aarch64-linux-gnu)
	@$(call install_when_missing,qemu-aarch64,qemu-user)
	@test -f /usr/src/googletest/CMakeLists.txt || (apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 googletest)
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

# The C++ sources against the committed .clang-format: format-check fails on
# the first file that formatting would change, format rewrites them.
FORMAT_SOURCES = $(shell find src tests bench -name '*.cpp' -o -name '*.h' | sort)

format-check:
	@$(call install_when_missing,clang-format,clang-format)
	clang-format --dry-run --Werror $(FORMAT_SOURCES)

format:
	@$(call install_when_missing,clang-format,clang-format)
	clang-format -i $(FORMAT_SOURCES)

# Windows: a MinGW-w64 cross-build into build-windows/ (ncsplit.exe, linked
# statically), and its tests under wine (tests/windows/run.sh).
WINDOWS_BUILD_DIR := build-windows
# No link-time optimisation: MinGW's GCC 12 then warns falsely about a
# string search in the screen console.
WINDOWS_CMAKE_FLAGS := -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DNCSPLIT_GTEST_SOURCE_DIR=/usr/src/googletest -DNCSPLIT_LINK_TIME_OPTIMISATION=OFF
ifeq ($(CI),true)
  WINDOWS_CMAKE_FLAGS += -DNCSPLIT_WERROR=ON
endif

windows-tools:
	@$(call install_when_missing,x86_64-w64-mingw32-g++-posix,g++-mingw-w64-x86-64-posix)
	@test -f /usr/src/googletest/CMakeLists.txt || (apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 googletest)

# Only the tests run the .exe files, so only they need wine.
wine-tools:
	@$(call install_when_missing,wine,wine wine64)

$(WINDOWS_BUILD_DIR)/build.ninja:
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WINDOWS_CMAKE_FLAGS)

windows: windows-tools $(WINDOWS_BUILD_DIR)/build.ninja
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

test-windows: windows wine-tools build
	bash tests/windows/run.sh $(BUILD_DIR) $(WINDOWS_BUILD_DIR)
