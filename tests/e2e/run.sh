#!/usr/bin/env bash
# Runs one end-to-end case of the real program on its own X display:
#   bash tests/e2e/run.sh tests/e2e/cases/NAME.sh
# CTest runs every case this way (tests/e2e/CMakeLists.txt), with these set:
#   LECTORIO_PROGRAM     the program (build/Lectorios)
#   LECTORIO_E2E_PROBE   the screenshot and pixel tool (lectorio_e2e_probe)
#   LECTORIO_SOURCE_DIR  the source tree (its demo/ folder is the book)
#   LECTORIO_E2E_OUTPUT  where the screenshots and the program's output stay
# Exit status: 0 passed, 1 failed, 77 skipped (no X display could be started).
set -uo pipefail

case_file="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=lib.sh
source "$here/lib.sh"

e2e_setup "$(basename "$case_file" .sh)"
# shellcheck disable=SC1090
source "$case_file"
e2e_finish
