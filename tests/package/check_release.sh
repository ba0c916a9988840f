#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: check_release.sh
# What guards a release, without building one: scripts/verify-release.sh's
# first stage on a small fake release signed with a throwaway OpenPGP key
# (a good one passes; a changed, missing or unsigned file, a SHA256SUMS
# changed after signing, or a stranger's signature stops it before any
# rebuild, naming why), the folders scripts/release.sh may replace files in,
# how two BUILDINFO files are compared, and the rebuild stage itself, with a
# stand-in for release.sh that makes its files in a second.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=scripts/lib.sh
source "$source_dir/scripts/lib.sh"
require_tools check_release.sh test gpg gpgconf

work=$(mktemp -d)
at_exit rm -rf "$work"
status=0
fail() { echo "check_release.sh: $*" >&2; status=1; }

# --- A fake release, signed by the maker ------------------------------------

export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
at_exit gpgconf --kill all
for who in maker stranger; do
    gpg --batch --quiet --passphrase '' --quick-gen-key "Quillmere $who <$who@example.invalid>" ed25519 sign never
done
gpg --armor --export maker@example.invalid >"$work/maker.asc"

good=$work/good
files=(quillmere_9.9.9_amd64.deb quillmere-9.9.9-win64.zip quillmere-9.9.9-win64-setup.exe
    quillmere-9.9.9-src.tar.gz BUILDINFO)
setup=quillmere-9.9.9-win64-setup.exe
mkdir "$good"
for name in "${files[@]}"; do
    echo "the bytes of $name" >"$good/$name"
done
(cd "$good" && sha256sum -- "${files[@]}" >SHA256SUMS)
# sign_sums DIR WHO: a new SHA256SUMS.asc in DIR, by WHO's key.
sign_sums() {
    gpg --batch --yes --quiet --local-user "$2@example.invalid" --armor --detach-sign \
        --output "$1/SHA256SUMS.asc" "$1/SHA256SUMS"
}
sign_sums "$good" maker

# --- verify-release.sh's first stage ----------------------------------------

# change_release HOW: what a case does to a copy of the good release, run in it.
change_release() {
    case $1 in
        none) ;;
        swap-installer) echo swapped >"$setup" ;;
        remove-installer) rm "$setup" ;;
        swap-installer-and-sum-again)
            echo swapped >"$setup"
            sha256sum -- "${files[@]}" >SHA256SUMS ;;
        sign-as-stranger) sign_sums . stranger ;;
        remove-signature) rm SHA256SUMS.asc ;;
        name-a-file-outside)
            rm SHA256SUMS.asc
            sed -i '1s|  .*|  ../outside|' SHA256SUMS ;;
    esac
}

# Each case: its name; its change; whether --keyring names the maker's key;
# the exit status; where a failure stops it (after the signature or after the
# files); lines the output must hold, | between them. A case that must fail
# runs without --no-rebuild, so it shows that it stops before the rebuild.
file_line=': \(matches\|differs from\) SHA256SUMS$\|: missing$'
cases=(
    "signed and intact;none;keyring;0;-;SHA256SUMS: good signature by Quillmere maker <maker@example.invalid>, key |$setup: matches SHA256SUMS|BUILDINFO: matches SHA256SUMS"
    "installer swapped;swap-installer;keyring;1;files;$setup: differs from SHA256SUMS|quillmere_9.9.9_amd64.deb: matches SHA256SUMS|1 of the 5 files SHA256SUMS lists are not as it says"
    "installer missing;remove-installer;keyring;1;files;$setup: missing|1 of the 5 files SHA256SUMS lists are not as it says"
    "SHA256SUMS changed after signing;swap-installer-and-sum-again;keyring;1;signature;BAD signature: SHA256SUMS is not the file SHA256SUMS.asc signed"
    "signed by a stranger;sign-as-stranger;keyring;1;signature;SHA256SUMS.asc is signed by a key $work/maker.asc does not hold"
    "signature removed, keyring given;remove-signature;keyring;1;signature;the release is unsigned (no SHA256SUMS.asc), yet --keyring asks for its signature"
    "unsigned, no keyring;remove-signature;-;0;-;SHA256SUMS: the release is unsigned|$setup: matches SHA256SUMS"
    "signed, no keyring;none;-;0;-;SHA256SUMS: signature NOT checked|$setup: matches SHA256SUMS"
    "a name outside the folder;name-a-file-outside;-;1;files;SHA256SUMS line 1 is not a SHA-256 and a file name"
)
for case in "${cases[@]}"; do
    IFS=';' read -r name change keyring expected_status stops expected <<<"$case"
    release=$work/case
    rm -rf "$release"
    cp -r "$good" "$release"
    (cd "$release" && change_release "$change")
    options=()
    [ "$keyring" = - ] || options+=(--keyring "$work/maker.asc")
    ((expected_status != 0)) || options+=(--no-rebuild)
    actual_status=0
    "$source_dir/scripts/verify-release.sh" "${options[@]}" "$release/SHA256SUMS" >"$work/out" 2>&1 ||
        actual_status=$?
    [ "$actual_status" = "$expected_status" ] || fail "$name: exit status $actual_status, not $expected_status"
    IFS='|' read -ra lines <<<"$expected"
    for line in "${lines[@]}"; do
        grep -Fq -- "$line" "$work/out" || fail "$name: the output lacks '$line'"
    done
    if grep -q 'rebuilding' "$work/out"; then
        fail "$name: it went on to rebuild"
    fi
    if [ "$stops" = signature ] && grep -q "$file_line" "$work/out"; then
        fail "$name: it checked the files after refusing the signature"
    fi
    ((status == 0)) || { cat "$work/out" >&2; exit 1; }
done

# --- The folders scripts/release.sh may replace files in --------------------

# Each case: its name; the entries to make in the folder (a trailing / makes
# a folder, a leading @ a symbolic link to the good release's .deb; "sums"
# is a SHA256SUMS listing the release's files and Games.dat); what
# release_dir_foreign must name, | between them.
release_files="quillmere_9.9.9_amd64.deb quillmere-9.9.9-win64.zip quillmere-9.9.9-src.tar.gz BUILDINFO"
folder_cases=(
    "missing;-;"
    "empty;;"
    "an earlier release;sums SHA256SUMS.asc $release_files;"
    "an earlier release's files without SHA256SUMS;$release_files;BUILDINFO|quillmere-9.9.9-src.tar.gz|quillmere-9.9.9-win64.zip|quillmere_9.9.9_amd64.deb"
    "the installed program and its game log;bin/ bin/Games.dat bin/quillmere;bin"
    "a game log beside an earlier release;sums Games.dat $release_files;Games.dat"
    "a release's name that SHA256SUMS does not list;sums $release_files quillmere-1.0.0-win64-setup.exe;quillmere-1.0.0-win64-setup.exe"
    "a folder named as a release file;sums BUILDINFO/;BUILDINFO"
    "a link named as a release file;sums @quillmere_9.9.9_amd64.deb;quillmere_9.9.9_amd64.deb"
)
for case in "${folder_cases[@]}"; do
    IFS=';' read -r name entries expected <<<"$case"
    folder=$work/folder
    rm -rf "$folder"
    if [ "$entries" != - ]; then
        mkdir "$folder"
        for entry in $entries; do
            case $entry in
                sums) (cd "$good" && sha256sum -- "${files[@]}") >"$folder/SHA256SUMS"
                    echo "$(sha256sum <"$good/BUILDINFO" | cut -c1-64)  Games.dat" >>"$folder/SHA256SUMS" ;;
                */) mkdir -p "$folder/$entry" ;;
                @*) ln -s "$good/${entry#@}" "$folder/${entry#@}" ;;
                *) mkdir -p "$(dirname "$folder/$entry")"; echo "$entry" >"$folder/$entry" ;;
            esac
        done
    fi
    actual=$(release_dir_foreign "$folder" | paste -sd'|')
    [ "$actual" = "$expected" ] || fail "$name: release_dir_foreign names '$actual', not '$expected'"
done

# release.sh itself refuses such a folder before it builds anything, given or
# by default, and leaves it as it was. It runs from a copy of the scripts
# outside any clone, so one that went on would stop at once.
tree=$work/tree
mkdir -p "$tree/scripts" "$work/dist/bin" "$tree/release"
cp "$source_dir/scripts/release.sh" "$source_dir/scripts/lib.sh" "$tree/scripts/"
echo "88, 23, 57, 10:15:32 AM,7/9/2013" >"$work/dist/bin/Games.dat"
echo "notes" >"$tree/release/notes.txt"
for out in "$work/dist" ""; do
    shown=${out:-$tree/release}
    run="release.sh ${out:-(no OUT_DIR)}"
    before=$(find "$shown" -type f -exec sha256sum {} + | sort)
    actual_status=0
    "$tree/scripts/release.sh" ${out:+"$out"} >"$work/out" 2>&1 || actual_status=$?
    ((actual_status == 1)) || fail "$run: exit status $actual_status, not 1"
    grep -Fq "release: $shown holds what no release made" "$work/out" ||
        fail "$run: does not say that $shown holds what no release made: $(cat "$work/out")"
    [ "$(find "$shown" -type f -exec sha256sum {} + | sort)" = "$before" ] || fail "$run: changed $shown"
done

# --- BUILDINFO: what the rebuild's toolchain changed ------------------------

cat >"$work/BUILDINFO.release" <<'EOF_RELEASE'
Commit: 3f5aaae6b7e2d1c0a9f8e7d6c5b4a3928170f6e5
Package: g++-12 12.2.0-14
Package: nsis 3.08-3
Package: zip 3.0-13
Qt-For-Windows: qt-6.4.2-mingw64-111111111111
Qt-DLL: 1111 bin/Qt6Core.dll
Qt-DLL: 2222 bin/Qt6Gui.dll
EOF_RELEASE
cat >"$work/BUILDINFO.rebuild" <<'EOF_REBUILD'
Commit: 3f5aaae6b7e2d1c0a9f8e7d6c5b4a3928170f6e5
Package: cmake 3.25.1-1
Package: g++-12 12.2.0-14+deb12u1
Package: zip 3.0-13
Qt-For-Windows: qt-6.4.2-mingw64-222222222222
Qt-DLL: 1111 bin/Qt6Core.dll
Qt-DLL: 3333 bin/Qt6Gui.dll
EOF_REBUILD
expected="Qt for Windows bin/Qt6Gui.dll: 2222 in the release, 3333 in the rebuild
Qt for Windows: qt-6.4.2-mingw64-111111111111 in the release, qt-6.4.2-mingw64-222222222222 in the rebuild
package cmake: none in the release, 3.25.1-1 in the rebuild
package g++-12: 12.2.0-14 in the release, 12.2.0-14+deb12u1 in the rebuild
package nsis: 3.08-3 in the release, none in the rebuild"
actual=$(buildinfo_differences "$work/BUILDINFO.release" "$work/BUILDINFO.rebuild")
[ "$actual" = "$expected" ] || fail "buildinfo_differences names:"$'\n'"$actual"$'\n'"not:"$'\n'"$expected"
actual=$(buildinfo_differences "$work/BUILDINFO.release" "$work/BUILDINFO.release")
[ -z "$actual" ] || fail "buildinfo_differences finds differences between a BUILDINFO and itself: $actual"

# --- The rebuild, from a repository whose release.sh is a stand-in ---------

# Its release.sh makes the files in a second, from the commit and from the
# zip version the environment names, standing for the build machine's
# package: a rebuild with another one differs in the zip and in BUILDINFO.
stand_in=$work/stand-in
mkdir -p "$stand_in/scripts"
cat >"$stand_in/scripts/release.sh" <<'EOF_STAND_IN'
#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/.."
out=$1
mkdir -p "$out"
zip_version=${STAND_IN_ZIP_VERSION:-3.0-13}
echo "a package" >"$out/quillmere_9.9.9_amd64.deb"
echo "a zip made with zip $zip_version" >"$out/quillmere-9.9.9-win64.zip"
git archive --format=tar HEAD | gzip -n >"$out/quillmere-9.9.9-src.tar.gz"
printf 'Commit: %s\nPackage: zip %s\n' "$(git rev-parse HEAD)" "$zip_version" >"$out/BUILDINFO"
(cd "$out" && sha256sum -- quillmere_9.9.9_amd64.deb quillmere-9.9.9-win64.zip quillmere-9.9.9-src.tar.gz \
    BUILDINFO >SHA256SUMS)
EOF_STAND_IN
chmod +x "$stand_in/scripts/release.sh"
git -C "$stand_in" init --quiet
git -C "$stand_in" add scripts
git -C "$stand_in" -c user.name=maker -c user.email=maker@example.invalid commit --quiet -m "a release"
"$stand_in/scripts/release.sh" "$work/stand-in-release"
sign_sums "$work/stand-in-release" maker

# Each case: its name; the zip version of the rebuild; the exit status; lines
# the output must hold, | between them.
rebuild_cases=(
    "the same toolchain;3.0-13;0;quillmere-9.9.9-win64.zip: matches|BUILDINFO: matches"
    "another zip;3.0-14;1;quillmere-9.9.9-win64.zip: DIFFERS|quillmere_9.9.9_amd64.deb: matches|BUILDINFO: DIFFERS|package zip: 3.0-13 in the release, 3.0-14 in the rebuild"
)
for case in "${rebuild_cases[@]}"; do
    IFS=';' read -r name zip_version expected_status expected <<<"$case"
    actual_status=0
    STAND_IN_ZIP_VERSION=$zip_version "$source_dir/scripts/verify-release.sh" --repo "$stand_in" \
        --keyring "$work/maker.asc" "$work/stand-in-release/SHA256SUMS" >"$work/out" 2>&1 || actual_status=$?
    [ "$actual_status" = "$expected_status" ] || fail "rebuild, $name: exit status $actual_status, not $expected_status"
    IFS='|' read -ra lines <<<"$expected"
    for line in "${lines[@]}"; do
        grep -Fq -- "$line" "$work/out" || fail "rebuild, $name: the output lacks '$line'"
    done
    ((status == 0)) || { cat "$work/out" >&2; exit 1; }
done
exit "$status"
