#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"

express_install_missing
express_build "$EXPRESS_ROOT/build"
cd "$EXPRESS_ROOT/build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
