# Entry point: `make demo` builds everything, compiles the sample book and opens it;
# `make test` installs what is missing, builds and runs every test.
BUILD   ?= build
ASAN    ?= build-asan
TSAN    ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Repeated builds (several checkouts, CI caches) reuse objects when ccache is there.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif

# The Windows reader, cross-built with MinGW-w64: the i686 build is the one
# eBooks ship (PE32, runs on every Windows); the x86_64 build runs the tests
# under wine64, which runs 64-bit programs only.
WIN32_BUILD ?= build-win32
WIN64_BUILD ?= build-win64
# ebook-compile.exe for authors on Windows: x86_64 from the test build, i686
# from a build of its own (the POSIX thread model, which the pipeline needs).
# Both carry the Linux build's reader and the shipped Windows reader.
WIN32_COMPILE_BUILD ?= build-win32-compile
WIN_FLAGS = $(filter -DCMAKE_%LAUNCHER=%,$(CMAKE_FLAGS)) -DCMAKE_BUILD_TYPE=MinSizeRel

export QTWEBENGINE_DISABLE_SANDBOX = 1

.PHONY: all deps configure build pictures test test-asan test-tsan check-layers check-format fuzz bench demo clean test-windows windows windows-reader

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure windows-reader
	cmake -S . -B $(BUILD) -DEBOOK_WINDOWS_READER=$(abspath $(WIN32_BUILD))/reader/win/ebook.exe >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Formats, platform and logic read files that strangers send: every Qt-free
# test program (the fuzz replays included) also runs under AddressSanitizer
# and UndefinedBehaviorSanitizer.
$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) $(filter -DCMAKE_%LAUNCHER=%,$(CMAKE_FLAGS)) -DCMAKE_BUILD_TYPE=Debug -DEBOOK_SANITIZE=ON -DEBOOK_FORMATS_ONLY=ON

test-asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

# The worker pools (parallel compression of a build, parallel search of the
# reader) run their tests under ThreadSanitizer, in a build of their own.
$(TSAN)/CMakeCache.txt:
	cmake -S . -B $(TSAN) $(filter -DCMAKE_%LAUNCHER=%,$(CMAKE_FLAGS)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEBOOK_SANITIZE_THREAD=ON -DEBOOK_FORMATS_ONLY=ON

test-tsan: deps $(TSAN)/CMakeCache.txt
	cmake --build $(TSAN) -j $(JOBS) --target worker_pool_tests
	cd $(TSAN) && ctest --output-on-failure -j $(JOBS)

check-layers:
	bash scripts/check-qt-free

# Sources keep the repository's clang-format style.
check-format: deps
	bash scripts/check-format

test: check-layers check-format build test-asan test-tsan test-windows
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (clang and libFuzzer).
fuzz: deps
	@bash scripts/install-deps --fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD=$(FUZZ_BUILD) bash scripts/fuzz

$(WIN32_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN32_BUILD) $(WIN_FLAGS) -DEBOOK_TESTS=OFF \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake

$(WIN64_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN64_BUILD) $(WIN_FLAGS) -DEBOOK_LINUX_BUILD=$(abspath $(BUILD)) \
	    -DEBOOK_WINDOWS_READER=$(abspath $(WIN32_BUILD))/reader/win/ebook.exe \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake

# The shipped reader that the compiler programs carry, and a second link of
# it that the PE check compares (built on its own: the first build refreshes
# a build folder that was made before the twin existed).
windows-reader: deps $(WIN32_BUILD)/CMakeCache.txt
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target ebook
	cmake --build $(WIN32_BUILD) -j $(JOBS) --target ebook_twin

$(WIN32_COMPILE_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WIN32_COMPILE_BUILD) $(WIN_FLAGS) -DEBOOK_TESTS=OFF \
	    -DEBOOK_LINUX_BUILD=$(abspath $(BUILD)) \
	    -DEBOOK_WINDOWS_READER=$(abspath $(WIN32_BUILD))/reader/win/ebook.exe \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32-posix.cmake

# The readers are packed into ebook-compile.exe when the Linux build has made
# them: configure again once it has.
windows: build $(WIN64_BUILD)/CMakeCache.txt $(WIN32_COMPILE_BUILD)/CMakeCache.txt
	cmake -S . -B $(WIN32_COMPILE_BUILD) >/dev/null
	cmake --build $(WIN32_COMPILE_BUILD) -j $(JOBS) --target package-ebook-compile
	cmake -S . -B $(WIN64_BUILD) \
	    -DEBOOK_WIN32_COMPILE=$(abspath $(WIN32_COMPILE_BUILD))/compiler/ebook-compile.exe >/dev/null
	cmake --build $(WIN64_BUILD) -j $(JOBS)

test-windows: windows build
	cd $(WIN64_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@bash scripts/install-deps --bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DEBOOK_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	bash bench/run-all $(BUILD)

# Draws the windows' pictures again into their folders (the PNGs are
# committed; run after changing a drawing).
pictures: configure
	cmake --build $(BUILD) -j $(JOBS) --target make_pictures draw_pictures
	QT_QPA_PLATFORM=offscreen $(BUILD)/compiler/ui/make_pictures compiler/ui/pictures
	QT_QPA_PLATFORM=offscreen $(BUILD)/reader/draw_pictures reader/resources

demo: build
	bash scripts/demo $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ_BUILD) $(WIN32_BUILD) $(WIN64_BUILD) $(WIN32_COMPILE_BUILD)
