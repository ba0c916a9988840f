#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/release.sh [--sign KEY] [OUT_DIR]    (default: release)
# Makes a release of the checked-out commit in OUT_DIR, each artefact from a
# build folder made afresh:
#   quillmere_<version>_<arch>.deb        the Debian package (scripts/build-deb.sh)
#   quillmere-<version>-win64.zip         the portable Windows folder and
#   quillmere-<version>-win64-setup.exe   its installer (scripts/package-windows.sh)
#   quillmere-<version>-src.tar.gz        the source (git archive; it names its commit)
#   BUILDINFO                             the commit and the toolchain that built them
#   SHA256SUMS                            the hash of each
#   SHA256SUMS.asc                        with --sign: SHA256SUMS signed with the
#                                         caller's OpenPGP key KEY (gpg, GNUPGHOME)
# Every byte but the signature's follows the commit and the toolchain alone,
# so anyone can rebuild the release and compare (scripts/verify-release.sh);
# docs/releasing.md says how. The work tree must hold the commit as it is: a
# release of uncommitted files could never be rebuilt.
#
# OUT_DIR must be empty, new, or hold only an earlier release, whose files
# are then replaced; anything else there stops the script before it builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage="usage: $0 [--sign KEY] [OUT_DIR]"
key=
if [ "${1:-}" = --sign ]; then
    [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
    key=$2
    shift 2
fi
[ $# -le 1 ] || { echo "$usage" >&2; exit 2; }
# A relative OUT_DIR is taken from where the caller stands.
out=$(realpath -m -- "${1:-$root/release}")
cd "$root"
source scripts/lib.sh
case $out/ in
    "$root"/build-release*/* | "$root"/dist-windows/*)
        echo "release: $out is where the release is built; name another folder" >&2
        exit 1 ;;
esac

# refuse_foreign_out: stops unless OUT_DIR holds nothing but an earlier release.
refuse_foreign_out() {
    local foreign
    foreign=$(release_dir_foreign "$out")
    [ -n "$foreign" ] || return 0
    echo "release: $out holds what no release made, so nothing there is touched:" >&2
    echo "    ${foreign//$'\n'/$'\n'    }" >&2
    echo "release: name an empty or new folder, or one holding an earlier release alone" >&2
    exit 1
}
refuse_foreign_out

if [ -n "$key" ]; then
    require_tools release.sh test gpg
    gpg --batch --list-secret-keys -- "$key" >/dev/null 2>&1 || {
        echo "release: gpg has no secret key '$key' to sign with (GNUPGHOME: ${GNUPGHOME:-~/.gnupg})" >&2
        exit 1
    }
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: the work tree differs from the commit; commit or stash first" >&2
    exit 1
fi
require_tools release.sh windows unzip
use_reproducible_settings
version=$(project_version)
arch=$(dpkg --print-architecture)
commit=$(git rev-parse HEAD)

# The release is put together here and moved into OUT_DIR once complete, so a
# run that fails half-way leaves OUT_DIR as it was.
files=build-release
rm -rf "$files" build-release-deb build-release-windows
mkdir "$files"

deb=$(scripts/build-deb.sh build-release-deb | tail -n 1)
cp "$deb" "$files/"

scripts/package-windows.sh build-release-windows >/dev/null
zip=quillmere-$version-win64.zip
setup=quillmere-$version-win64-setup.exe
cp "dist-windows/$zip" "dist-windows/$setup" "$files/"

# git archive writes the commit's time on every entry and names the commit in
# the archive's header (git get-tar-commit-id reads it); gzip -n leaves out
# its own name and time.
source_archive=quillmere-$version-src.tar.gz
git archive --format=tar --prefix="quillmere-$version/" "$commit" | gzip -n -9 >"$files/$source_archive"

# The Debian packages whose versions can change the artefacts' bytes: both
# compilers with their libraries and headers, both binutils, Qt's development
# files and tools, the runtime libraries whose symbols files set the .deb's
# Depends, the files copied from the system (the number's face, licences),
# and the tools that build and pack.
gcc_major=$(g++ -dumpversion)
buildinfo_packages=(
    g++ "g++-$gcc_major" "gcc-$gcc_major" "cpp-$gcc_major" "libstdc++-$gcc_major-dev" "libgcc-$gcc_major-dev"
    libc6-dev linux-libc-dev binutils binutils-x86-64-linux-gnu libc6 libstdc++6 libgcc-s1
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime
    gcc-mingw-w64-base binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev mingw-w64-common
    qt6-base-dev qt6-base-dev-tools libqt6core6 libqt6gui6 libqt6widgets6 libfontconfig-dev libfontconfig1
    fonts-liberation base-files
    cmake cmake-data ninja-build dpkg dpkg-dev file nsis nsis-common zip gzip git
)

# write_buildinfo: the commit, the version of each of those packages (the
# ones installed), the Qt-for-Windows build (its cache folder's name ends in
# the key of its configuration) and the SHA-256 of each of its DLLs the zip
# ships, as that build made them. No time, path or user: the file is as
# reproducible as the rest.
write_buildinfo() {
    local qt package entry dll
    qt=$(scripts/build-qt-windows.sh | tail -n 1)
    echo "Source: quillmere"
    echo "Version: $version"
    echo "Commit: $commit"
    echo "Architecture: $arch"
    for package in "${buildinfo_packages[@]}"; do
        # The build machine's own architecture, or all: never a foreign one's copy.
        { dpkg-query -W -f='${Package} ${Architecture} ${db:Status-Abbrev} ${Version}\n' "$package" 2>/dev/null || true; } |
            awk -v arch="$arch" '($2 == arch || $2 == "all") && $3 == "ii" { print "Package: " $1 " " $4 }'
    done | LC_ALL=C sort -u
    echo "Qt-For-Windows: $(basename "$qt")"
    # A DLL at the top of the folder comes from Qt's bin/, one in a subfolder
    # from that subfolder of Qt's plugins/.
    unzip -Z1 "$files/$zip" | grep -i '\.dll$' | LC_ALL=C sort | while read -r entry; do
        entry=${entry#*/}
        case $entry in
            */*) dll=plugins/$entry ;;
            *) dll=bin/$entry ;;
        esac
        if [ -f "$qt/$dll" ]; then
            echo "Qt-DLL: $(sha256sum <"$qt/$dll" | cut -c1-64) $dll"
        fi
    done
}
write_buildinfo >"$files/BUILDINFO"

(cd "$files" && sha256sum -- "quillmere_${version}_$arch.deb" "$zip" "$setup" "$source_archive" BUILDINFO \
    >SHA256SUMS)
if [ -n "$key" ]; then
    gpg --local-user "$key" --armor --detach-sign --output "$files/SHA256SUMS.asc" "$files/SHA256SUMS"
fi

# OUT_DIR is checked again: it may have changed during the build. What is
# there now is an earlier release, replaced as a whole.
refuse_foreign_out
mkdir -p "$out"
find "$out" -mindepth 1 -maxdepth 1 -type f -delete
cp -- "$files"/* "$out/"
rm -rf "$files"
echo "release: $commit in $out/"
cat "$out/SHA256SUMS"
