#!/usr/bin/env bash
# Fails when a tracked .cpp/.h file differs from .clang-format, naming the
# lines. Other clang-format versions lay some lines out differently, so CI
# runs the one Debian installs (14).
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
