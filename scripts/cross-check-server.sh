#!/usr/bin/env bash
# Compiles the server and the protocol helpers it links for arm64 (Debian's cross compiler) as a
# syntax check, so that nothing tied to one processor slips in. No linking, no arm64 libraries:
# the few headers that only the host's architecture folder holds (OpenSSL's configuration) are
# taken from there, after the cross compiler's own.
set -euo pipefail
cd "$(dirname "$0")/.."
CXX="${CROSS_CXX:-aarch64-linux-gnu-g++}"
if ! command -v "$CXX" >/dev/null; then
    echo "cross-check-server: $CXX is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
find server protocol -name '*.cpp' -print0 |
    xargs -0 -n 4 -P "$(nproc)" "$CXX" -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic \
        -Wno-unused-parameter -Werror -I. -Iserver -I/usr/include/jsoncpp \
        $(pkg-config --cflags-only-I libpq) \
        -idirafter "/usr/include/$(gcc -print-multiarch)" -DSPROUT_DEFAULT_RESOURCES='"Resources"' \
        -DSPROUT_DEFAULT_PARENT_WEB='"parent-web"'
echo "cross-check-server: the server compiles for arm64"
