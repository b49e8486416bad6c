#!/usr/bin/env bash
# One entry for people and CI.
#   ./make.sh game   installs what is needed, builds the optimised program and runs it headless
#                    on the sample data from an empty save folder, with the scripted input that
#                    takes the title into a new game (data/input/new_game.txt)
#   ./make.sh test   installs what is needed, checks the module layers, builds with
#                    AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
#   ./make.sh layers installs what is needed and checks every include against the module layers
#                    (tools/layers/layers.txt)
#   ./make.sh tsan   installs what is needed, builds the threaded tests with ThreadSanitizer
#                    (build/tsan: the program-level tests, the job and draw-worker tests) and runs
#                    them; prints the build's and the run's times
#   ./make.sh fuzz [seconds]
#                    installs clang and libFuzzer as well, builds the fuzz harnesses (build/fuzz)
#                    and runs each for the given time (default 20 s); see tools/fuzz
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build ccache pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev zlib1g-dev liblua5.2-dev lua5.2 python3 libbullet-dev)
# Only the fuzz harnesses need these (clang with libFuzzer and its sanitizer runtimes).
fuzz_packages=(clang libclang-rt-14-dev)

install_deps() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs=$(nproc)

check_layers() {
    python3 tools/layers/check_layers.py
}

case "${1:-}" in
    game)
        install_deps
        cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARO_TESTS=OFF
        cmake --build build/run -j "$jobs"
        # A second run over a save folder that is not empty would stop at the title's menu with saves.
        rm -rf build/run/data/save && mkdir -p build/run/data/save
        exec build/run/main/quorvel2 --headless --data build/run/data --input data/input/new_game.txt
        ;;
    layers)
        install_deps
        check_layers
        ;;
    test)
        install_deps
        check_layers
        cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARO_SANITIZE=ON
        cmake --build build/test -j "$jobs"
        ctest --test-dir build/test --output-on-failure -j "$jobs"
        ;;
    tsan)
        install_deps
        cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARO_TSAN=ON
        start=$SECONDS
        cmake --build build/tsan -j "$jobs"
        echo "tsan: built in $((SECONDS - start)) s"
        start=$SECONDS
        ctest --test-dir build/tsan --output-on-failure -j "$jobs"
        echo "tsan: tests ran in $((SECONDS - start)) s"
        ;;
    fuzz)
        install_deps "${fuzz_packages[@]}"
        # Each harness is one process: one per core on a small machine, half the cores on a large one.
        fuzz_jobs=$(( jobs >= 4 ? jobs / 2 : (jobs >= 2 ? 2 : 1) ))
        exec tools/fuzz --seconds "${2:-20}" --jobs "$fuzz_jobs" --build-jobs "$jobs"
        ;;
    *)
        echo "usage: $0 game|test|layers|tsan|fuzz [seconds]" >&2
        exit 2
        ;;
esac
