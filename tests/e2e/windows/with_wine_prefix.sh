#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: with_wine_prefix.sh PREFIX COMMAND [ARGS...]
# Makes a fresh 64-bit Wine prefix at PREFIX (what was there is removed), runs
# COMMAND with WINEPREFIX naming it, and then ends that prefix's Wine processes.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib.sh"
use_wine
export WINEPREFIX=$1
shift
rm -rf "$WINEPREFIX"
mkdir -p "$(dirname "$WINEPREFIX")"
trap 'wineserver -k 2>/dev/null || true' EXIT
# Its "wine32 is missing" notice is harmless: everything here is 64-bit.
wineboot -i >/dev/null 2>&1
# Windows has Arial, which the window's captions and link ask for; Wine draws
# it with Liberation Sans, whose letters have the same widths. Without this
# Wine falls back to a serif face, and the link and "(F2)" are not drawn.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
"$@"
