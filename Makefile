# The two commands: `make run` (the program only) and `make test`. Both
# install what is missing first (`make deps`; the tests add `make deps-test`).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# ON: warnings are errors (.ci/run sets it).
WERROR ?= OFF
# Work trees of one repository share their compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

# Debian packages that building and running the program need (`make deps`).
PACKAGES = cmake make g++ ccache pkg-config libcli11-dev nlohmann-json3-dev libcurl4-openssl-dev \
           qt6-base-dev qt6-qpa-plugins qt6-wayland qt6-translations-l10n libgl-dev librsvg2-bin \
           fonts-dejavu-core fonts-dejavu-extra xdg-utils
# What the tests, the benchmarks and the checks add (`make deps-test`).
TEST_PACKAGES = clang syncthing curl libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-utils \
           imagemagick clang-format libclang-rt-14-dev hyperfine desktop-file-utils appstream man-db \
           weston qt6ct at-spi2-core dbus-daemon python3-pyatspi \
           python3 openssl iproute2 util-linux chromium firefox-esr
# What the benchmarks add (`make bench`): another link checker to time
# `limvar check` against (bench/care_bench.cpp).
BENCH_PACKAGES = linkchecker
# What building the Debian package adds (`make deb`).
DEB_PACKAGES = dpkg-dev file lintian

# The folder `make run` works in: Murvik.txt and its copies land there.
RUN_DIR ?= $(HOME)/limvar

.PHONY: deps deps-test deps-deb deps-windows build run test deb test-windows windows windows-e2e \
        windows-bench windows-zip windows-msi test-windows-msi bench check-asan fuzz format check-format \
        clean browser-extension browser-lint test-browsers

# The cross build for Windows and Wine to run its tests.
WINDOWS_PACKAGES = cmake make ccache libcli11-dev nlohmann-json3-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 \
                   googletest zip librsvg2-bin icoutils fonts-wine msitools wixl liblnk-utils
WINDOWS_BUILD ?= build-win
# The Wine prefix of the end-to-end test, beside the tree: tests/support/wine_ctest.sh
# hands the tree to an unprivileged user, and Wine runs only in a prefix
# of the user who runs it.
WINE_E2E_PREFIX = $(CURDIR)/$(WINDOWS_BUILD)-e2e-prefix

# Installs the Debian packages of $(1) that are missing.
define install-missing
	@missing=""; \
	for p in $(1); do \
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
endef

deps:
	$(call install-missing,$(PACKAGES))

deps-test: deps
	$(call install-missing,$(TEST_PACKAGES))

deps-deb: deps
	$(call install-missing,$(DEB_PACKAGES))

deps-windows:
	$(call install-missing,$(WINDOWS_PACKAGES))

# The Windows program: one statically linked $(WINDOWS_FACE_BUILD)/limvar.exe
# over its native window, in a tree of its own beside the core's tests.
WINDOWS_FACE_BUILD ?= build-win-face
windows: deps-windows
	cmake -S . -B $(WINDOWS_FACE_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DLIMVAR_FACE=win32 -DLIMVAR_BENCH=OFF \
	  -DCMAKE_BUILD_TYPE=Release -DLIMVAR_WERROR=ON
	cmake --build $(WINDOWS_FACE_BUILD) -j $(JOBS) --target limvar

# The Release program under Wine and Xvfb: limvar.exe worked from outside
# through the Win32 API, as `make test-windows` does with its own build.
windows-e2e: windows
	cmake --build $(WINDOWS_FACE_BUILD) -j $(JOBS) --target win32_probe
	cd $(WINDOWS_FACE_BUILD) && ctest --output-on-failure -R "^e2e_win32$$"

# The Windows program's start-up under Wine, an empty list against 50,001
# lines (bench/wine_startup.sh): medians of paired fresh starts.
windows-bench: windows
	cmake --build $(WINDOWS_FACE_BUILD) -j $(JOBS) --target win32_probe
	bench/wine_startup.sh $(WINDOWS_FACE_BUILD)/limvar.exe $(WINDOWS_FACE_BUILD)/tests/win32_probe.exe 15

# The exe, its console twin, the README and the licence (when the repository has one) in one
# zip.
WINDOWS_ZIP = limvar-1.0.5.0-win64.zip
windows-zip: windows
	rm -f $(WINDOWS_FACE_BUILD)/$(WINDOWS_ZIP)
	cd $(WINDOWS_FACE_BUILD) && zip -j -X $(WINDOWS_ZIP) limvar.exe limvar.com $(CURDIR)/README.md \
	  $(wildcard $(CURDIR)/LICENSE $(CURDIR)/LICENSE.* $(CURDIR)/COPYING)
	@echo $(WINDOWS_FACE_BUILD)/$(WINDOWS_ZIP)

# The per-user installer, $(WINDOWS_FACE_BUILD)/limvar-<version>-win64.msi
# (packaging/msi/, by wixl): docs/packaging.md.
windows-msi: windows
	cmake --build $(WINDOWS_FACE_BUILD) -j $(JOBS) --target limvar_msi

# The installer under Wine in a prefix of its own (tests/win32/msi_wine.sh):
# installed from an older installer, read back, upgraded, removed, replaced
# by another build of itself.
test-windows-msi: windows-msi
	cmake --build $(WINDOWS_FACE_BUILD) -j $(JOBS) --target limvar_msi_older limvar_msi_again
	cd $(WINDOWS_FACE_BUILD) && ctest --output-on-failure -R '^msi_wine$$'

# Everything: the program, the tests and the benchmarks.
build: deps-test
	cmake -S . -B $(BUILD) -DLIMVAR_TESTS=ON -DLIMVAR_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Only the program and its library, started in RUN_DIR (not the checkout).
run: deps
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),,$(error no display (neither DISPLAY nor WAYLAND_DISPLAY is set): start `make run` in a desktop session))
	cmake -S . -B $(BUILD) -DLIMVAR_TESTS=OFF -DLIMVAR_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target limvar
	mkdir -p "$(RUN_DIR)"
	cd "$(RUN_DIR)" && "$(CURDIR)/$(BUILD)/limvar"

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Debian package (build-deb/limvar_*.deb), checked by lintian.
deb: deps-deb
	cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DLIMVAR_TESTS=OFF -DLIMVAR_BENCH=OFF
	cmake --build build-deb -j $(JOBS)
	cd build-deb && cpack -G DEB
	lintian --fail-on error --info build-deb/limvar_*.deb

# The core, the form and the Win32 face with their tests cross-built for
# 64-bit Windows, the tests run under Wine with no display
# (tests/support/wine_ctest.sh), then the program itself under Wine in an X server
# (e2e_win32, in a Wine prefix of its own; run once more when it fails, as
# Wine's first start in a prefix it is still making may create no window).
test-windows: deps-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DLIMVAR_FACE=win32 -DLIMVAR_BENCH=OFF -DLIMVAR_TESTS=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	tests/support/wine_ctest.sh $(WINDOWS_BUILD) $(JOBS)
	cd $(WINDOWS_BUILD) && WINEPREFIX=$(WINE_E2E_PREFIX) ctest --output-on-failure --repeat until-pass:2 -R '^e2e_win32$$'

# The browser extension (browser/): $(BUILD)/browser/limvar-*.xpi for Firefox and
# limvar-*-chromium.zip for the Chromium browsers, then Mozilla's linter on it, pinned
# in browser/package-lock.json and installed with npm (Node.js 18 or later).
browser-extension: deps
	cmake -S . -B $(BUILD) -DLIMVAR_TESTS=ON -DLIMVAR_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target browser_extension
	@ls $(BUILD)/browser/limvar-*.xpi $(BUILD)/browser/limvar-*-chromium.zip

browser-lint: browser-extension
	@command -v npm >/dev/null || { echo "npm is missing: install Node.js 18 or later with npm"; exit 1; }
	cd browser && npm ci --no-audit --no-fund && npx web-ext lint --source-dir ../$(BUILD)/browser/extension

# The extension in the real browsers, each in a network namespace of its own
# (tests/browser/): lint it, then ctest's e2e_browser_* tests.
test-browsers: deps-test browser-lint
	cmake --build $(BUILD) -j $(JOBS) --target limvar
	cd $(BUILD) && ctest --output-on-failure -R '^e2e_browser_'

bench: deps-test
	$(call install-missing,$(BENCH_PACKAGES))
	cmake -S . -B build-bench -DLIMVAR_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Release
	cmake --build build-bench -j $(JOBS)
	cd build-bench && for b in bench/bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then QT_QPA_PLATFORM=offscreen "$$b" || exit 1; fi; \
	done

check-asan: export LSAN_OPTIONS = suppressions=$(CURDIR)/tests/support/lsan.supp:print_suppressions=0
check-asan: export ASAN_OPTIONS = detect_leaks=1:abort_on_error=0
check-asan: export UBSAN_OPTIONS = print_stacktrace=1:halt_on_error=1
check-asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DLIMVAR_SANITIZE=ON -DLIMVAR_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# Each fuzzer for a bounded time (FUZZ_SECONDS) or, with FUZZ_RUNS, a fixed
# number of runs, starting from the seeds in tests/fuzz/seeds/.
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?=
FUZZERS = line_reader filter_scan append delete netscape_reader
fuzz: deps-test
	CXX=clang++ cmake -S . -B build-fuzz -DLIMVAR_WERROR=$(WERROR) -DLIMVAR_FACE=none -DLIMVAR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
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
check-format: deps-test
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-asan build-bench build-fuzz build-deb $(WINDOWS_BUILD) $(WINE_E2E_PREFIX) $(WINDOWS_FACE_BUILD)
