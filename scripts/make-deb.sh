#!/usr/bin/env bash
# Builds the Debian package: installs what the build is missing, builds in
# Release (the folder run.sh uses) and runs cpack there. Prints the package.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
velkor_install_missing
velkor_build_release
(cd build-release && cpack -G DEB)
ls "$PWD"/build-release/velkor_*.deb
