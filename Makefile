# The two commands: `make run` and `make test`. Both install what is missing
# first (`make deps`).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# ON: warnings are errors (.ci/run sets it).
WERROR ?= OFF
# Work trees of one repository share their compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

# Debian packages the program, its tests and benchmarks need.
PACKAGES = cmake make g++ clang ccache pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev \
           libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils \
           imagemagick fonts-dejavu-core fonts-dejavu-extra clang-format libclang-rt-14-dev xdg-utils hyperfine

.PHONY: deps deps-windows windows windows-e2e windows-zip build run test bench check-asan fuzz format check-format clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; echo "  apt-get install$$missing"; exit 1; \
	  fi; \
	fi

# The cross build for Windows and Wine to run it.
WINDOWS_PACKAGES = cmake make ccache g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
                   wine wine64 zip
WINDOWS_BUILD ?= build-win
deps-windows:
	@missing=""; \
	for p in $(WINDOWS_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed$$' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get -o DPkg::Lock::Timeout=900 update && \
	    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run as root:"; echo "  apt-get install$$missing"; exit 1; \
	  fi; \
	fi

# The Windows program: one statically linked $(WINDOWS_BUILD)/limvar.exe.
windows: deps-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DLIMVAR_CORE_ONLY=ON -DLIMVAR_BENCH=OFF -DLIMVAR_TESTS=OFF -DLIMVAR_WIN32_FACE=ON \
	  -DCMAKE_BUILD_TYPE=Release -DLIMVAR_WERROR=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target limvar

# The Windows program under Wine and Xvfb: the form over the Win32 face, and
# limvar.exe worked from outside through the Win32 API.
windows-e2e: windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target win32_probe test_win32_face
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -R "e2e_win32|test_win32_face"

# The exe, the README and the licence (when the repository has one) in one
# zip.
WINDOWS_ZIP = limvar-1.0.5.0-win64.zip
windows-zip: windows
	rm -f $(WINDOWS_BUILD)/$(WINDOWS_ZIP)
	cd $(WINDOWS_BUILD) && zip -j -X $(WINDOWS_ZIP) limvar.exe $(CURDIR)/README.md \
	  $(wildcard $(CURDIR)/LICENSE $(CURDIR)/LICENSE.* $(CURDIR)/COPYING)
	@echo $(WINDOWS_BUILD)/$(WINDOWS_ZIP)

build: deps
	cmake -S . -B $(BUILD) -DLIMVAR_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/limvar

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DLIMVAR_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	cd build-bench && for b in bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then QT_QPA_PLATFORM=offscreen "$$b" || exit 1; fi; \
	done

check-asan: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
check-asan: export ASAN_OPTIONS = detect_leaks=1:abort_on_error=0
check-asan: export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
check-asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DLIMVAR_SANITIZE=ON -DLIMVAR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# Each fuzzer for a bounded time (FUZZ_SECONDS) or, with FUZZ_RUNS, a fixed
# number of runs, starting from the seeds in tests/fuzz/seeds/.
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZERS = line_reader filter_scan append delete
fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -DLIMVAR_WERROR=$(WERROR) -DLIMVAR_CORE_ONLY=ON -DLIMVAR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	@for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$f; \
	  echo "fuzz_$$f"; \
	  build-fuzz/tests/fuzz/fuzz_$$f -max_len=4096 \
	    $(if $(FUZZ_RUNS),-runs=$(FUZZ_RUNS),-max_total_time=$(FUZZ_SECONDS)) \
	    build-fuzz/corpus/$$f tests/fuzz/seeds/$$f || exit 1; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Fails when a tracked source is not as clang-format writes it.
check-format: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-bench build-fuzz $(WINDOWS_BUILD)
