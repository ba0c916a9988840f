#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: with_wine_prefix.sh PREFIX COMMAND [ARGS...]
# Makes a fresh 64-bit Wine prefix at PREFIX (what was there is removed), runs
# COMMAND with WINEPREFIX naming it, and then ends that prefix's Wine processes.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
shift
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
trap 'wineserver -k 2>/dev/null || true' EXIT
# Its "wine32 is missing" notice is harmless: everything here is 64-bit.
wineboot -i >/dev/null 2>&1
"$@"
