# The two commands of the README: `make run` and `make test`. Both install what is missing first.
# `make deb` builds the Debian package; `make package-check` and `make appstream-check` check it
# and the desktop files, as CI does.
JOBS ?= $(shell nproc)

.PHONY: run test asan deps build bench clean deb package-check appstream-check

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) -- --no-print-directory

run: build
	./build/release/app/nudgelet $(ARGS)

test: build
	@bash scripts/run-tests.sh release

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) -- --no-print-directory
	@bash scripts/run-tests.sh asan

bench: build
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build

DEB = build/release/nudgelet_1.00-1_amd64.deb

deb: build
	@rm -f $(DEB)
	@cd build/release && cpack -G DEB >/dev/null
	@echo "$(DEB)"

package-check: deb
	@bash packaging/check-package.sh $(DEB)

appstream-check: build
	@bash packaging/check-appstream.sh build/release
