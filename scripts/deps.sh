# Installs the Debian packages the build needs, only those not yet present,
# and builds the programs for use. Sourced by run.sh, test.sh and make-deb.sh.

velkor_packages=(
  build-essential cmake ninja-build pkg-config
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  python3
  qt6-base-dev qt6-translations-l10n fonts-liberation fonts-dejavu-core
  xvfb xauth
  dpkg-dev file desktop-file-utils
)

velkor_install_missing() {
  local missing=()
  for p in "${velkor_packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# The programs in Release, without the tests, in build-release: the folder
# run.sh starts them from and make-deb.sh packages. Run from the source root.
velkor_build_release() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_TESTS=OFF
  cmake --build build-release -j "$(nproc)"
}
