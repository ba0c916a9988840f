# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the scripts share. The scripts in scripts/ change to the project root
# and source it from there; the tests' helpers source it by their own path and
# keep the folder CTest runs them in, so they use only what reads no path of
# the tree (setup_groups, project_version and configure_windows_build do).
# Every build folder is a CMake preset (CMakePresets.json): the scripts say
# which, never how it is configured.

# Kept between clones and runs: Qt for Windows, the Wine prefixes.
quillmere_cache=${QUILLMERE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere}

# as_root COMMAND [ARG...]: runs COMMAND as root, through sudo unless this is root.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# setup_groups GROUP...: scripts/setup.sh for the groups this run has not seen
# to yet. Scripts started from this one inherit the list, so each group is
# checked once per run.
setup_groups() {
    local group wanted=()
    for group; do
        [[ " ${QUILLMERE_SET_UP:-} " == *" $group "* ]] || wanted+=("$group")
    done
    ((${#wanted[@]} > 0)) || return 0
    scripts/setup.sh "${wanted[@]}"
    export QUILLMERE_SET_UP="${QUILLMERE_SET_UP:-} ${wanted[*]}"
}

# require_tools WHO GROUP TOOL...: stops WHO, naming each TOOL that is not on
# the PATH and the setup.sh group that installs it.
require_tools() {
    local who=$1 group=$2 tool missing=0
    shift 2
    for tool; do
        if ! command -v "$tool" >/dev/null; then
            echo "$who: $tool is missing; scripts/setup.sh $group installs it" >&2
            missing=1
        fi
    done
    ((missing == 0)) || exit 1
}

# start_xvfb WHO [WIDTHxHEIGHT]: an Xvfb server on a free display for the rest
# of the calling script, named in DISPLAY. It takes the script's EXIT trap,
# which stops it.
start_xvfb() {
    local who=$1 size=${2:-1280x1024} display_file
    require_tools "$who" test Xvfb
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    quillmere_xvfb=$!
    trap 'kill "$quillmere_xvfb" 2>/dev/null || true' EXIT
    # Xvfb writes the display number once it accepts clients.
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    DISPLAY=":$(cat "$display_file")"
    rm -f "$display_file"
    [ "$DISPLAY" != ":" ] || { echo "$who: Xvfb did not start" >&2; exit 1; }
    export DISPLAY
}

# The version the project names, as the artefacts carry it.
project_version() {
    sed -n 's/^project(Quillmere VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

# --- Windows: the cross build and Wine --------------------------------------

# The 64-bit Wine prefix the Windows tests run in (test-windows.sh makes it).
windows_wine_prefix=$quillmere_cache/wine-tests

# use_wine: the Wine settings of every run here, exported: no debug output,
# and no offer to install Mono or Gecko, which nothing here uses.
use_wine() {
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# configure_windows_build BUILD_DIR: the windows preset in BUILD_DIR, against
# the Qt for Windows in the cache (scripts/build-qt-windows.sh builds it on
# first use, about 40 minutes); sets windows_qt_prefix to that Qt.
configure_windows_build() {
    windows_qt_prefix=$(scripts/build-qt-windows.sh | tail -n 1)
    QUILLMERE_WINDOWS_QT=$windows_qt_prefix cmake --preset windows -B "$1" \
        -DQUILLMERE_WINE_PREFIX="$windows_wine_prefix" >/dev/null
}
