#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: check_deb.sh [--made] PACKAGE_BUILD_DIR VERSION
# Builds the .deb with scripts/build-deb.sh in PACKAGE_BUILD_DIR, as the README
# says, or with --made takes the one scripts/build-deb.sh already made there
# (a release's, so the package checked is the one shipped), and checks it
# without installing it: its name and version, the exact
# files it holds, that its Depends pulls in Qt, the C++ runtime and the big
# number's font, that the program inside is hardened, carries no RPATH, starts
# and reports its version, and that lintian finds nothing to object to.
set -euo pipefail
made=0
if [ "${1:-}" = --made ]; then
    made=1
    shift
fi
build=$1
version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/lib.sh
source "$source_dir/scripts/lib.sh"

# Info-level lintian tags the package may carry, one a line: the tag, then why
# it stays. Errors and warnings are never allowed.
allowed_info_tags=$(cat <<'EOF_TAGS'
hardening-no-fortify-functions  the program is compiled with -D_FORTIFY_SOURCE=2 (checked below), but each of its few calls to memcpy, memmove, memset and pread either writes to a destination of unknown size or is proved in bounds when compiled, so none turns into a checked __*_chk call; lintian names this false positive itself
EOF_TAGS
)

require_tools check_deb.sh test lintian readelf

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ((made)); then
    deb=$(find "$build" -maxdepth 1 -name 'quillmere_*.deb')
else
    "$source_dir/scripts/build-deb.sh" "$build" >"$out/build.log" 2>&1 \
        || { cat "$out/build.log" >&2; exit 1; }
    deb=$(tail -n 1 "$out/build.log")
fi
[ "$(basename "$deb")" = "quillmere_${version}_$(dpkg --print-architecture).deb" ] \
    || { echo "check_deb.sh: unexpected package file: ${deb:-none}" >&2; exit 1; }

status=0
fail() { echo "check_deb.sh: $*" >&2; status=1; }

[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "package name is $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is $(dpkg-deb -f "$deb" Version)"

id=example.quillmere.Quillmere
expected=$(sort <<EOF_FILES
./usr/bin/quillmere
./usr/share/applications/$id.desktop
./usr/share/doc/quillmere/changelog.gz
./usr/share/doc/quillmere/copyright
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/man/man1/quillmere.1.gz
./usr/share/metainfo/$id.metainfo.xml
EOF_FILES
)
# Regular files only: directories are implied by them.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$files" != "$expected" ]; then
    fail "the package holds other files than expected:"
    diff <(echo "$expected") <(echo "$files") >&2 || true
fi

depends=$(dpkg-deb -f "$deb" Depends)
depended_on=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")  # names only, one a line
for package in fonts-liberation libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 libc6; do
    grep -Fxq "$package" <<<"$depended_on" || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$out/root"
program=$out/root/usr/bin/quillmere
reported=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version) \
    || fail "the packaged program's --version failed"
[ "$reported" = "Quillmere $version" ] || fail "the packaged program reports '$reported'"

# lintian checks relro, bind-now and PIE, and fortify only through the
# checked calls it finds; not the flag itself, nor the stack protector, nor an
# RPATH made of $ORIGIN alone.
grep -q '^CMAKE_CXX_FLAGS:STRING=.*-D_FORTIFY_SOURCE=[1-9]' "$build/CMakeCache.txt" \
    || fail "the package was compiled without -D_FORTIFY_SOURCE"
# (grep reads to the end: with -q it would stop early and readelf's broken
# pipe fail the pipeline.)
readelf --dyn-syms -W "$program" | grep -w __stack_chk_fail >/dev/null \
    || fail "the packaged program was built without the stack protector"
if readelf -d -W "$program" | grep -E '\((RPATH|RUNPATH)\)' >&2; then
    fail "the packaged program carries a library search path"
fi

# Root is warned about on stderr; tags are on stdout.
lintian --display-info --tag-display-limit 0 --fail-on none "$deb" >"$out/lintian.txt" 2>"$out/lintian.err" \
    || { cat "$out/lintian.err" >&2; fail "lintian did not run"; }
while read -r line; do
    severity=${line%%:*}
    tag=$(awk '{ print $3 }' <<<"$line")
    case "$severity" in
        I) awk '{ print $1 }' <<<"$allowed_info_tags" | grep -Fxq "$tag" || fail "lintian: $line" ;;
        *) fail "lintian: $line" ;;
    esac
done <"$out/lintian.txt"
exit "$status"
