#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/verify-release.sh [--repo REPO] [--keyring FILE] [--no-rebuild] DIR/SHA256SUMS
# Checks a release as its holder has it, then rebuilds it.
#
# First, without building anything: the signature, SHA256SUMS.asc beside
# SHA256SUMS, against the OpenPGP public keys in FILE (read into a keyring of
# this run's own, never the user's); then every file SHA256SUMS lists, as it
# is in DIR, one line each: "NAME: matches SHA256SUMS", "NAME: differs from
# SHA256SUMS" or "NAME: missing". A bad signature, a signer FILE does not
# hold, a release without a signature when --keyring asks for one, or any
# file that is not as SHA256SUMS says stops it there with exit 1.
#
# Then, unless --no-rebuild, the rebuild: the commit the release's source
# archive names is cloned from REPO (a path or URL; by default the repository
# this script is in) into a folder of its own and built with
# scripts/release.sh, and each file is compared, one line each. Where one
# differs, so are its members that differ (scripts/artefact-diff.sh), and the
# Debian packages and Qt-for-Windows files whose versions differ between the
# release's BUILDINFO and the rebuild's.
# Exits 0 when everything matches, 1 otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib.sh"

usage="usage: $0 [--repo REPO] [--keyring FILE] [--no-rebuild] DIR/SHA256SUMS"
repo=$here
keyring=
rebuild=1
while [ $# -gt 1 ]; do
    case $1 in
        --repo) repo=$2; shift 2 ;;
        --keyring) keyring=$2; shift 2 ;;
        --no-rebuild) rebuild=0; shift ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done
if [ $# -ne 1 ] || [[ $1 == -* ]]; then
    echo "$usage" >&2
    exit 2
fi

fail() {
    echo "verify-release: $*" >&2
    exit 1
}

[ -f "$1" ] || fail "$1: no such file"
sums=$(realpath "$1")
sums_name=$(basename "$sums")
release_dir=$(dirname "$sums")
signature=$sums.asc
[ -z "$keyring" ] || [ -f "$keyring" ] || fail "--keyring $keyring: no such file"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-verify.XXXXXX")
at_exit rm -rf "$work"

# --- The signature ----------------------------------------------------------

# check_signature: stops unless every signature in SHA256SUMS.asc is a good
# one by a key in FILE. Expired and revoked keys do not count as good.
check_signature() {
    local status signer key_id
    require_tools verify-release.sh test gpg
    local gpg=(gpg --homedir "$work/gnupg" --batch --no-autostart)
    mkdir -m 700 "$work/gnupg"
    "${gpg[@]}" --quiet --import -- "$keyring" >"$work/gpg.log" 2>&1 || {
        cat "$work/gpg.log" >&2
        fail "$keyring holds no OpenPGP public key gpg can read"
    }
    status=$("${gpg[@]}" --status-fd 1 --verify -- "$signature" "$sums" 2>"$work/gpg.log") || true
    if grep -q '^\[GNUPG:\] GOODSIG ' <<<"$status" &&
        [ "$(grep -c '^\[GNUPG:\] NEWSIG' <<<"$status")" = "$(grep -c '^\[GNUPG:\] GOODSIG ' <<<"$status")" ] &&
        ! grep -q '^\[GNUPG:\] \(BADSIG\|ERRSIG\|FAILURE\) ' <<<"$status"; then
        signer=$(sed -n 's/^\[GNUPG:\] GOODSIG [0-9A-F]* //p' <<<"$status" | head -n 1)
        key_id=$(sed -n 's/^\[GNUPG:\] VALIDSIG \([0-9A-F]*\) .*/\1/p' <<<"$status" | head -n 1)
        echo "$sums_name: good signature by $signer, key $key_id, which $keyring holds"
        return
    fi
    cat "$work/gpg.log" >&2
    if grep -q '^\[GNUPG:\] BADSIG ' <<<"$status"; then
        fail "BAD signature: $sums_name is not the file $(basename "$signature") signed"
    elif grep -q '^\[GNUPG:\] NO_PUBKEY ' <<<"$status"; then
        fail "$(basename "$signature") is signed by a key $keyring does not hold"
    fi
    fail "$(basename "$signature") is not a good signature of $sums_name by a key $keyring holds (gpg above)"
}

if [ -f "$signature" ]; then
    if [ -n "$keyring" ]; then
        check_signature
    else
        echo "$sums_name: signature NOT checked: no --keyring FILE given to check $(basename "$signature") against"
    fi
elif [ -n "$keyring" ]; then
    fail "the release is unsigned (no $(basename "$signature")), yet --keyring asks for its signature"
else
    echo "$sums_name: the release is unsigned (no $(basename "$signature")): its files are checked against $sums_name alone"
fi

# --- The files as DIR holds them --------------------------------------------

# A line is a SHA-256 and a plain file name (no folder, never a leading dot
# or dash), so no name can reach outside DIR.
line_format='^([0-9a-f]{64}) [ *]([A-Za-z0-9][A-Za-z0-9._+~-]*)$'
names=()
hashes=()
failed=0
line_number=0
while IFS= read -r line || [ -n "$line" ]; do
    line_number=$((line_number + 1))
    [[ $line =~ $line_format ]] ||
        fail "$sums_name line $line_number is not a SHA-256 and a file name; nothing was checked further"
    hashes+=("${BASH_REMATCH[1]}")
    names+=("${BASH_REMATCH[2]}")
done <"$sums"
((${#names[@]} > 0)) || fail "$sums_name lists no files"

for i in "${!names[@]}"; do
    held=$release_dir/${names[i]}
    if [ ! -f "$held" ]; then
        echo "${names[i]}: missing"
        failed=$((failed + 1))
    elif [ "$(sha256sum <"$held" | cut -c1-64)" = "${hashes[i]}" ]; then
        echo "${names[i]}: matches $sums_name"
    else
        echo "${names[i]}: differs from $sums_name"
        failed=$((failed + 1))
    fi
done
((failed == 0)) ||
    fail "$failed of the ${#names[@]} files $sums_name lists are not as it says (above); nothing was rebuilt"

if ((rebuild == 0)); then
    echo "verify-release: the files are the ones $sums_name lists; not rebuilt (--no-rebuild)" >&2
    exit 0
fi

# --- The rebuild ------------------------------------------------------------

source_archive=
buildinfo=
for name in "${names[@]}"; do
    case $name in
        quillmere-*-src.tar.gz) source_archive=$name ;;
        BUILDINFO) buildinfo=$release_dir/$name ;;
    esac
done
[ -n "$source_archive" ] || fail "$sums_name lists no source archive"
commit=$(gzip -dc "$release_dir/$source_archive" | git get-tar-commit-id) || true
[[ $commit =~ ^[0-9a-f]{40}([0-9a-f]{24})?$ ]] || fail "$source_archive names no commit"

echo "verify-release: rebuilding $commit from $repo in $work" >&2
git clone --quiet --no-checkout -- "$repo" "$work/quillmere"
git -C "$work/quillmere" checkout --quiet --detach "$commit"
"$work/quillmere/scripts/release.sh" "$work/release" >"$work/release.log" 2>&1 || {
    tail -n 40 "$work/release.log" >&2
    fail "the rebuild failed (log above)"
}

status=0
for i in "${!names[@]}"; do
    rebuilt=$work/release/${names[i]}
    if [ ! -f "$rebuilt" ]; then
        echo "${names[i]}: NOT REBUILT"
        status=1
    elif [ "$(sha256sum <"$rebuilt" | cut -c1-64)" = "${hashes[i]}" ]; then
        echo "${names[i]}: matches"
    else
        echo "${names[i]}: DIFFERS (rebuilt $(sha256sum <"$rebuilt" | cut -c1-64))"
        "$here/scripts/artefact-diff.sh" "$release_dir/${names[i]}" "$rebuilt" | tail -n +2 || true
        status=1
    fi
done
if ((status != 0)); then
    if [ -z "$buildinfo" ]; then
        echo "verify-release: the release has no BUILDINFO, so the toolchain that made it is unknown" >&2
    elif [ ! -f "$work/release/BUILDINFO" ]; then
        echo "verify-release: the rebuild wrote no BUILDINFO to compare the toolchains with" >&2
    else
        differences=$(buildinfo_differences "$buildinfo" "$work/release/BUILDINFO")
        if [ -n "$differences" ]; then
            echo "verify-release: the rebuild's toolchain is not the release's (BUILDINFO):" >&2
            echo "    ${differences//$'\n'/$'\n'    }" >&2
        else
            echo "verify-release: the rebuild's toolchain is the release's (BUILDINFO)" >&2
        fi
    fi
fi
exit "$status"
