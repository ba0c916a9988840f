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

# as_ordinary_user COMMAND [ARG...]: runs COMMAND, and when this is root,
# without root's override of file permissions (CAP_DAC_OVERRIDE and its kin):
# a folder or file made read-only then stays read-only to it, as to any
# user's program.
as_ordinary_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --bounding-set=-dac_override,-dac_read_search,-fowner -- "$@"
    else
        "$@"
    fi
}

# at_exit COMMAND [ARG...]: runs COMMAND when the script exits, before the
# commands given earlier, so what was started last is stopped first. What it
# prints and whether it fails are dropped: the script's own exit status stands.
at_exit() {
    quillmere_at_exit="{ $(printf '%q ' "$@"); } 2>/dev/null || true; ${quillmere_at_exit:-}"
    # shellcheck disable=SC2064 # the commands are quoted for the trap already
    trap "$quillmere_at_exit" EXIT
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

# start_xvfb WHO [WIDTHxHEIGHT]: an Xvfb server of the script's own with one
# screen of that size, named in DISPLAY and stopped when the script exits. It
# takes a free display number (-displayfd), so runs side by side never share a
# screen, a keyboard focus or a clipboard.
start_xvfb() {
    local who=$1 size=${2:-1280x1024} display
    require_tools "$who" test Xvfb
    coproc QUILLMERE_XVFB { exec Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset 2>/dev/null; }
    # At exit, stopped and then waited for.
    at_exit wait "$QUILLMERE_XVFB_PID"
    at_exit kill "$QUILLMERE_XVFB_PID"
    # Xvfb writes the display number once it accepts clients.
    if ! read -r -t 30 -u "${QUILLMERE_XVFB[0]}" display || [ -z "$display" ]; then
        echo "$who: Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$display"
}

# The version the project names, as the artefacts carry it.
project_version() {
    sed -n 's/^project(Quillmere VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

# --- The compiler cache -------------------------------------------------------

# use_compiler_cache WHO: every build folder configured from here on compiles
# through ccache (CMake takes the launcher from the environment), with the
# cache beside Qt for Windows', so a later run, in this clone or another,
# compiles only what changed. Paths under the work tree are handed to the
# compiler relative to it (base_dir) and the build folder's own path is left
# out of the hash (hash_dir), so a clone in another folder finds the same
# objects; their debug information then names paths relative to the build
# folder, which is why a release's build goes without base_dir
# (check-reproducible.sh). ccache hands back an object only for the same
# compiler, flags and preprocessed source, so it never makes a test pass that
# a build without it would fail.
use_compiler_cache() {
    require_tools "$1" test ccache
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_DIR=${CCACHE_DIR:-$quillmere_cache/ccache} CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
}

# without_compiler_cache COMMAND [ARG...]: runs COMMAND with every build it
# configures compiling afresh.
without_compiler_cache() {
    env -u CMAKE_C_COMPILER_LAUNCHER -u CMAKE_CXX_COMPILER_LAUNCHER "$@"
}

# --- Every artefact a function of the commit alone --------------------------

# use_reproducible_settings: what every build of a release shares, whoever
# makes it where: the files it creates get mode 644 or 755 (umask 022), any
# tool that writes local time writes UTC, and SOURCE_DATE_EPOCH, the time
# every tool that would read the clock takes instead (rcc, strip, CPack), is
# the commit's own: from git, or in a source archive from
# packaging/source-date, which git archive fills in. One already set is kept.
use_reproducible_settings() {
    umask 022
    export TZ=UTC
    if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || true)
        [ -n "$SOURCE_DATE_EPOCH" ] || SOURCE_DATE_EPOCH=$(cat packaging/source-date)
    fi
    [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || {
        echo "no commit time: neither git nor packaging/source-date gives one" >&2
        exit 1
    }
    export SOURCE_DATE_EPOCH
}

# --- Windows: the cross build and Wine --------------------------------------

# The 64-bit Wine prefix the Windows tests run in (test-windows.sh makes it;
# tests/CMakeLists.txt finds it in the same place).
windows_wine_prefix=$quillmere_cache/wine-tests

# use_wine: the Wine settings of every run here, exported: no debug output
# unless WINEDEBUG asks for some, and no offer to install Mono or Gecko, which
# nothing here uses.
use_wine() {
    export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
}

# configure_windows_build BUILD_DIR: the windows preset in BUILD_DIR, against
# the Qt for Windows in the cache (scripts/build-qt-windows.sh builds it on
# first use, about 40 minutes); sets windows_qt_prefix to that Qt.
configure_windows_build() {
    windows_qt_prefix=$(scripts/build-qt-windows.sh | tail -n 1)
    QUILLMERE_WINDOWS_QT=$windows_qt_prefix cmake --preset windows -B "$1" \
        -DQUILLMERE_WINE_PREFIX="$windows_wine_prefix" >/dev/null
}

# --- Releases: their folder and their BUILDINFO -----------------------------

# release_dir_foreign DIR: prints, one a line, each entry of DIR that is not
# a file of a release made there before: SHA256SUMS, its signature
# SHA256SUMS.asc, and the files SHA256SUMS lists that have the names of a
# release's files. Prints nothing for an empty or missing DIR; prints DIR
# itself when it is not a folder.
release_dir_foreign() {
    local dir=$1 entry name listed=
    [ -e "$dir" ] || [ -L "$dir" ] || return 0
    if [ ! -d "$dir" ]; then
        printf '%s\n' "$dir"
        return 0
    fi
    if [ -f "$dir/SHA256SUMS" ] && [ ! -L "$dir/SHA256SUMS" ]; then
        listed=$(sed -n 's/^[0-9a-f]\{64\} [ *]//p' "$dir/SHA256SUMS")
    fi
    while IFS= read -r -d '' entry; do
        name=${entry##*/}
        if [ -n "$listed" ] && [ -f "$entry" ] && [ ! -L "$entry" ]; then
            case $name in
                SHA256SUMS | SHA256SUMS.asc) continue ;;
                quillmere_*.deb | quillmere-*-win64.zip | quillmere-*-win64-setup.exe | \
                    quillmere-*-src.tar.gz | BUILDINFO)
                    grep -Fxq -- "$name" <<<"$listed" && continue ;;
            esac
        fi
        printf '%s\n' "$name"
    done < <(find "$dir" -mindepth 1 -maxdepth 1 -print0 | LC_ALL=C sort -z)
}

# buildinfo_differences RELEASE REBUILD: what two BUILDINFO files disagree
# on, one a line: each Debian package whose version differs or that only one
# of them has, the Qt-for-Windows build, each of its DLLs whose hash differs.
buildinfo_differences() {
    awk '
        $1 == "Package:" { what = "package " $2; value = $3 }
        $1 == "Qt-For-Windows:" { what = "Qt for Windows"; value = $2 }
        $1 == "Qt-DLL:" { what = "Qt for Windows " $3; value = $2 }
        what == "" { next }
        {
            seen[what] = 1
            if (side == "release") release[what] = value; else rebuild[what] = value
            what = ""
        }
        END {
            for (what in seen) {
                # (Reading an element that is not there would make it.)
                a = (what in release) ? release[what] : "none"
                b = (what in rebuild) ? rebuild[what] : "none"
                if (a != b) printf "%s: %s in the release, %s in the rebuild\n", what, a, b
            }
        }' side=release "$1" side=rebuild "$2" | LC_ALL=C sort
}
