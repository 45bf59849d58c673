# SPDX-License-Identifier: GPL-3.0-or-later
# Skyvane: the two commands of the README, and a few more for developers.
#   make run    install what is missing, build an optimised program, open the window
#   make test   install what is missing, build, run every test
#   make demo   the same as run, with the telemetry simulator flying in the background
#   make review FILE=flight.csv   the same as run, for skyvane-review's window on a recording
#   make package           the Debian package, in build/release/
#   make windows-package   the Windows zip and setup program, cross-built, in build/windows/
# run, demo, review and package install only what building and running need (deps-run);
# the rest install everything the tests, cross builds and CI use (deps).
.PHONY: all deps deps-run run demo review test asan tsan windows format clean

all: test

deps:
	@scripts/install-deps.sh

deps-run:
	@scripts/install-deps.sh --run

# The release build without the tests and benchmarks, which need the test set's packages;
# `cmake --preset release` alone turns them on again for the benchmarks.
RELEASE_RUN := cmake --preset release -DSKYVANE_BUILD_TESTS=OFF -DSKYVANE_BUILD_BENCHMARKS=OFF

run: deps-run
	@$(RELEASE_RUN) >/dev/null
	@cmake --build --preset release --target skyvane skyvane-record
	@scripts/start-window.sh build/release/bin/skyvane

demo: deps-run
	@$(RELEASE_RUN) >/dev/null
	@cmake --build --preset release --target skyvane skyvane-sim
	@scripts/demo.sh build/release/bin

review: deps-run
	@$(RELEASE_RUN) >/dev/null
	@cmake --build --preset release --target skyvane-review
	@scripts/start-window.sh build/release/bin/skyvane-review $(if $(FILE),"$(FILE)")

test: deps
	@cmake --workflow --preset dev

# The Debian package build/release/skyvane_<version>_<arch>.deb: only what it holds is
# built (not the release tests and benchmarks), then cpack packs the install.
.PHONY: package
package: deps-run
	@$(RELEASE_RUN) >/dev/null
	@cmake --build --preset release --target skyvane_package_files
	@cd build/release && cpack

asan: deps
	@cmake --workflow --preset asan

tsan: deps
	@cmake --workflow --preset tsan

windows: deps
	@cmake --workflow --preset windows

# The Windows zip and setup program in build/windows/ (the first time on a machine this
# cross-builds Qt for Windows, 20 minutes or more on 2 cores; it is cached after that).
.PHONY: windows-package
windows-package: deps
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows --target windows-package

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
