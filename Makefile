# Entry point: `make demo` builds everything, compiles the sample book and opens it;
# `make test` installs what is missing, builds and runs every test.
BUILD   ?= build
ASAN    ?= build-asan
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Repeated builds (several checkouts, CI caches) reuse objects when ccache is there.
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif

export QTWEBENGINE_DISABLE_SANDBOX = 1

.PHONY: all deps configure build test test-asan bench demo clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The format parsers read files that strangers send: their tests also run
# under AddressSanitizer and UndefinedBehaviorSanitizer.
$(ASAN)/CMakeCache.txt:
	cmake -S . -B $(ASAN) $(filter -DCMAKE_%LAUNCHER=%,$(CMAKE_FLAGS)) -DCMAKE_BUILD_TYPE=Debug -DEBOOK_SANITIZE=ON -DEBOOK_FORMATS_ONLY=ON

test-asan: deps $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

test: build test-asan
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	@bash scripts/install-deps --bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DEBOOK_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	bash bench/run-all $(BUILD)

demo: build
	bash scripts/demo $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN)
