#!/usr/bin/env bash
# One entry for people and CI.
#   ./make.sh game   installs what is needed, builds the optimised program and runs it headless
#                    on the sample data from an empty save folder, with the scripted input that
#                    takes the title into a new game (data/input/new_game.txt)
#   ./make.sh release [clang|gcc] [-O0]
#                    installs what is needed and builds the optimised program alone (no tests, no
#                    benchmarks, no data) with that compiler (default clang) in build/release-<it>;
#                    -O0 builds the same program unoptimised (build/release-<it>-O0), which is what
#                    CI builds with gcc: it only has to prove that gcc compiles and links the tree
#   ./make.sh test   installs what is needed, checks the module layers, builds with clang,
#                    AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
#   ./make.sh layers installs what is needed and checks every include against the module layers
#                    (tools/layers/layers.txt)
#   ./make.sh tsan   installs what is needed, builds the threaded tests with ThreadSanitizer
#                    (build/tsan: the program-level tests, the job and draw-worker tests) and runs
#                    them
#   ./make.sh fuzz [seconds] [-O0]
#                    installs clang and libFuzzer as well, builds the fuzz harnesses (build/fuzz)
#                    and runs each for the given time (default 20 s); see tools/fuzz. -O0 builds
#                    them unoptimised: in under half the time, to fuzz at under half the speed
#   ./make.sh screens
#                    builds the optimised program and renews the README's pictures (docs/screens):
#                    the title, the field, the battle and the main menu, each taken by its road
#                    (data/input/) headless on Vulkan off-screen
#   ./make.sh sweep  builds the sanitizer test build's program and data and runs the damaged-data
#                    sweep over every file each play road opens, removed and emptied (the ctest run
#                    takes a sample); QUORVEL2_FULL_SWEEP=army_road.txt,shop_road.txt sweeps only
#                    the roads it names
# Each phase (layers, configure, build, tests, the tsan build and tests, fuzz build, fuzz runs)
# ends with a line giving its time.
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build ccache pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev zlib1g-dev liblua5.2-dev lua5.2 python3 libbullet-dev libvorbis-dev)
# Sound out: SDL2's audio device, and sox to read the WAV files the tests write.
packages+=(libsdl2-dev sox)
packages+=(xvfb xauth)  # the window, keys and pads (SDL2); the windowed tests run under Xvfb
# The sample data's shaders (GLSL to SPIR-V) and its font (drawn from DejaVu through FreeType).
packages+=(glslc libfreetype-dev fonts-dejavu-core)
# The Vulkan graphics device: the loader, lavapipe for machines without a GPU, the validation
# layers its tests run under, libpng for --screenshot.
packages+=(libvulkan-dev mesa-vulkan-drivers vulkan-validationlayers libpng-dev)
# The sanitizer test build and the fuzz harnesses use clang with its sanitizer runtimes and
# libFuzzer: with both sanitizers on, clang compiles the tree in under half gcc's time. The
# program's own build uses clang too: the benchmarks' figures are clang's (gcc keeps the selects
# of the particle step as branches and runs it at half the speed). The ThreadSanitizer build
# stays on gcc (no faster under clang), so both compilers see the tree.
clang_packages=(clang libclang-rt-14-dev)
clang_compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# A build directory made with another compiler would have CMake drop its cache and with it the
# options given here (a build without the sanitizers, say): start that one afresh.
fresh_unless_clang() {
    if [ -f "$1/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$1/CMakeCache.txt"; then
        rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
    fi
}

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

# Runs one phase of the work and prints a line with its time after it, so that a slow run shows
# where its time went.
phase() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    local took=$((SECONDS - start))
    printf 'make.sh: %s took %dm%02ds%s\n' "$name" $((took / 60)) $((took % 60)) \
        "$([ "$status" = 0 ] || echo " and failed (exit $status)")"
    return "$status"
}

case "${1:-}" in
    game)
        install_deps clang
        fresh_unless_clang build/run
        phase configure cmake -S . -B build/run -G Ninja "${clang_compilers[@]}" -DCMAKE_BUILD_TYPE=Release \
            -DVARO_TESTS=OFF
        phase build cmake --build build/run -j "$jobs"
        # With a display: the window, played by a person, whose saves stay from run to run.
        if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
            mkdir -p build/run/play-save
            exec build/run/main/quorvel2 --window --data build/run/data --save build/run/play-save
        fi
        # Headless, the README's road: a second run over a save folder that is not empty would
        # stop at the title's menu with saves.
        rm -rf build/run/data/save && mkdir -p build/run/data/save
        exec build/run/main/quorvel2 --headless --data build/run/data --input data/input/new_game.txt
        ;;
    screens)
        install_deps clang
        fresh_unless_clang build/run
        phase configure cmake -S . -B build/run -G Ninja "${clang_compilers[@]}" -DCMAKE_BUILD_TYPE=Release \
            -DVARO_TESTS=OFF
        phase build cmake --build build/run -j "$jobs"
        mkdir -p docs/screens
        # Road, last frame, then FRAME=NAME for each picture it takes: the title's menu once it
        # takes input, the field once the game has started, the battle after the first strike,
        # the main menu on its top page.
        screens_road() {
            local road=$1 last=$2 shots=() folder
            shift 2
            for shot in "$@"; do shots+=(--screenshot "${shot%%=*}=docs/screens/${shot#*=}.png"); done
            folder=$(mktemp -d)
            QUORVEL2_LOCK_DIR="$folder" QUORVEL2_CONFIG_DIR="$folder" build/run/main/quorvel2 --headless \
                --gfx vulkan --data build/run/data --save "$folder" --input "data/input/$road" --frames "$last" \
                "${shots[@]}" | grep "quorvel2: screenshot"
            local status=${PIPESTATUS[0]}
            rm -rf "$folder"
            return "$status"
        }
        phase "screens" screens_road new_game.txt 1590 1000=title 1590=field
        phase "screens" screens_road battle_road.txt 1900 1900=battle
        phase "screens" screens_road main_menu_road.txt 1760 1760=main_menu
        ;;
    release)
        # The optimised program with either of Debian's compilers: CI builds it with both, so
        # code that only one of them takes at -O2 (a constant expression, a warning turned into a
        # different overload) fails there and not on someone's machine.
        # What a compiler takes or refuses is decided before its optimiser runs (no warning is
        # an error here), so -O0 proves the same in well under half the time; it gives up only
        # gcc's optimiser running over the tree, and the program it makes is not the one to play.
        case "${2:-clang}" in
            clang) install_deps clang; release_compilers=("${clang_compilers[@]}") ;;
            gcc) install_deps; release_compilers=(-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++) ;;
            *) echo "usage: $0 release [clang|gcc] [-O0]" >&2; exit 2 ;;
        esac
        release_dir=build/release-${2:-clang}
        release_flags=()
        case "${3:-}" in
            "") ;;
            -O0) release_dir+=-O0
                 release_flags=(-DCMAKE_C_FLAGS_RELEASE="-O0 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O0 -DNDEBUG") ;;
            *) echo "usage: $0 release [clang|gcc] [-O0]" >&2; exit 2 ;;
        esac
        phase "release configure (${2:-clang} ${3:-})" cmake -S . -B "$release_dir" -G Ninja "${release_compilers[@]}" \
            -DCMAKE_BUILD_TYPE=Release -DVARO_TESTS=OFF -DVARO_BENCH=OFF "${release_flags[@]}"
        phase "release build (${2:-clang} ${3:-})" cmake --build "$release_dir" -j "$jobs" --target quorvel2
        ;;
    layers)
        install_deps
        phase layers check_layers
        ;;
    test)
        install_deps "${clang_packages[@]}"
        phase layers check_layers
        fresh_unless_clang build/test
        phase configure cmake -S . -B build/test -G Ninja "${clang_compilers[@]}" \
            -DCMAKE_BUILD_TYPE=Debug -DVARO_SANITIZE=ON
        phase build cmake --build build/test -j "$jobs"
        phase tests ctest --test-dir build/test --output-on-failure -j "$jobs"
        ;;
    sweep)
        install_deps "${clang_packages[@]}"
        fresh_unless_clang build/test
        phase configure cmake -S . -B build/test -G Ninja "${clang_compilers[@]}" \
            -DCMAKE_BUILD_TYPE=Debug -DVARO_SANITIZE=ON
        phase build cmake --build build/test -j "$jobs" --target quorvel2 game_data test_program_runs
        phase sweep env QUORVEL2_FULL_SWEEP="${QUORVEL2_FULL_SWEEP:-1}" build/test/tests/test_program_runs --gtest_filter='DamagedData.*'
        ;;
    tsan)
        install_deps
        phase "tsan configure" cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARO_TSAN=ON
        phase "tsan build" cmake --build build/tsan -j "$jobs"
        phase "tsan tests" ctest --test-dir build/tsan --output-on-failure -j "$jobs"
        ;;
    fuzz)
        install_deps "${clang_packages[@]}"
        # Each harness is one process: one per core on a small machine, half the cores on a large one.
        fuzz_jobs=$(( jobs >= 4 ? jobs / 2 : (jobs >= 2 ? 2 : 1) ))
        case "${3:--O1}" in
            -O0) fuzz_opt=0 ;;
            -O1) fuzz_opt=1 ;;
            *) echo "usage: $0 fuzz [seconds] [-O0]" >&2; exit 2 ;;
        esac
        phase "fuzz build" tools/fuzz --build-only --opt "$fuzz_opt" --build-jobs "$jobs"
        phase "fuzz runs" tools/fuzz --no-build --seconds "${2:-20}" --jobs "$fuzz_jobs"
        ;;
    *)
        echo "usage: $0 game|release [clang|gcc] [-O0]|test|layers|screens|sweep|tsan|fuzz [seconds] [-O0]" >&2
        exit 2
        ;;
esac
