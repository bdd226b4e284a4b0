#!/usr/bin/env bash
# Set-up, build, run and test in one place.
#   scripts/lectorio.sh run    install what is missing, build, make the demo book's media if
#                              missing, start the reader on the demo book
#   scripts/lectorio.sh test   install what is missing, build, make the demo book's media if
#                              missing, run every test (ctest; the end-to-end ones start their
#                              own X display with Xvfb), run the test programs again in
#                              shuffled order, then run the tests in a build under
#                              AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and
#                              in one under ThreadSanitizer, Qt backend included (build-tsan/)
#   scripts/lectorio.sh build  install what is missing and build
# Idempotent: packages already installed and an up-to-date build cost a few seconds.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
build_asan="$root/build-asan"
build_tsan="$root/build-tsan"
mode="${1:-}"

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev libsdl2-dev fonts-dejavu-core libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    espeak-ng libespeak-ng-dev
    xdg-utils
    xvfb openbox xdotool x11-utils
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build" -j "$(nproc)"
}

# The tests only, with AddressSanitizer and UndefinedBehaviorSanitizer.
build_sanitized() {
    if [ ! -f "$build_asan/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build_asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DLECTORIO_SANITIZER=address -DLECTORIO_BACKEND=none -DLECTORIO_BENCH=OFF
    fi
    cmake --build "$build_asan" -j "$(nproc)"
}

# The tests with ThreadSanitizer, the Qt backend's included.
build_thread_sanitized() {
    if [ ! -f "$build_tsan/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build_tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
            -DLECTORIO_SANITIZER=thread -DLECTORIO_BACKEND=qt -DLECTORIO_BENCH=OFF
    fi
    cmake --build "$build_tsan" -j "$(nproc)"
}

# Every test program once more, its tests in a random order (the seed is
# printed), so that no test depends on another having run before it.
run_shuffled() {
    local status=0
    local seed=$((RANDOM % 99999 + 1))
    local order=(--gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1)
    echo "shuffle seed $seed (repeat with --gtest_shuffle --gtest_random_seed=$seed)"
    "$build/tests/lectorio_tests" "${order[@]}" || status=1
    QT_QPA_PLATFORM=offscreen "$build/tests/qt/lectorio_qt_tests" "${order[@]}" || status=1
    SDL_AUDIODRIVER=disk "$build/tests/qt/lectorio_sdl_tests" "${order[@]}" || status=1
    "$build/tests/qt/lectorio_qt_layout_tests" "${order[@]}" || status=1
    LECTORIO_REQUIRE_MEDIA=1 "$build/tests/demobook/lectorio_demobook_tests" "${order[@]}" ||
        status=1
    LECTORIO_REQUIRE_MEDIA=1 QT_QPA_PLATFORM=offscreen "$build/tests/qt/lectorio_e2e_tests" \
        "${order[@]}" || status=1
    return $status
}

# The demo book's recordings and pictures are generated, not committed: make
# them when they are missing or older than the book's tables (a quick check).
demo_media() {
    "$build/tools/demobook/lectorio_demobook" --input "$root/tools/demobook" --root "$root" \
        --media --if-stale
}

case "$mode" in
    run)
        install_missing
        build_all
        demo_media
        cd "$root/demo"
        exec "$build/Lectorios"
        ;;
    test)
        install_missing
        build_all
        demo_media
        LECTORIO_REQUIRE_MEDIA=1 ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
        echo "== the test programs again, in shuffled order"
        run_shuffled
        echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
        build_sanitized
        ctest --test-dir "$build_asan" --output-on-failure -j "$(nproc)"
        echo "== ThreadSanitizer"
        build_thread_sanitized
        # The demo-book generator's runs are left out here: they test its
        # output, which the two runs above cover, and take long under TSan;
        # so are the end-to-end runs of the whole program on an X display,
        # which test its behaviour, not its threads.
        ctest --test-dir "$build_tsan" --output-on-failure -j "$(nproc)" \
            -E '^(DemoBook(Generator|Media)|e2e)\.'
        ;;
    build)
        install_missing
        build_all
        ;;
    *)
        echo "usage: $0 run|test|build" >&2
        exit 2
        ;;
esac
