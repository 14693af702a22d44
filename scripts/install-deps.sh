#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Sprout needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build pkg-config git ccache \
    libgtest-dev libgmock-dev libbenchmark-dev \
    libjsoncpp-dev libtinyxml2-dev libpng-dev zlib1g-dev \
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev \
    libcurl4-openssl-dev libsqlite3-dev libssl-dev openjdk-17-jdk-headless \
    python3 python3-pil fonts-noto-cjk fonts-noto-color-emoji fonts-dejavu-core \
    fonts-arphic-gkai00mp libicu-dev libcairo2-dev \
    espeak-ng sox libsox-fmt-all vorbis-tools xvfb \
    clang libclang-rt-14-dev clang-format clang-tidy \
    libcpp-httplib-dev libmicrohttpd-dev \
    g++-aarch64-linux-gnu \
    libpq-dev postgresql chromium
# postgresql: the server's PostgreSQL store is tested against a private cluster
# (scripts/with-postgres.sh); Debian's package also starts a cluster of its own, unused here.
# Node and npm from Debian unless the machine has its own (the two packagings conflict).
command -v npm >/dev/null || $SUDO apt-get install -y --no-install-recommends nodejs npm
# The reference FSRS scheduler the server's is checked against (a test only, never shipped),
# at the version its lock file pins.
npm ci --prefix "$(dirname "$0")/../tests/server/fsrs" --no-audit --no-fund
# The parent corner's page: its chart library and bundler (built with the rest), and for its
# browser tests Playwright's driver and axe-core, which drive Debian's chromium above.
npm ci --prefix "$(dirname "$0")/../web/parent" --no-audit --no-fund
# The server benchmark (bench/server_wrk.sh, not part of the tests) also wants wrk and nginx-light.
