#!/usr/bin/env bash
# Installs whatever this project needs from Debian 12 packages. Run as root;
# non-interactive, and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3 ccache
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libicu-dev nlohmann-json3-dev
  libgmp-dev libsqlite3-dev libre2-dev
  qt6-speech-dev qt6-speech-flite-plugin
  qt6-declarative-dev  # QtTextToSpeech's header and CMake package need its QmlIntegration
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils x11-apps fonts-noto-cjk
  clang-14 libclang-rt-14-dev llvm-14 clang-format-14
  libx11-dev libxext-dev libasound2-dev
  g++-mingw-w64-x86-64 wine64 xdotool openbox alsa-utils trayer
  pulseaudio pulseaudio-utils  # a private sound server for the check of the voice
  lintian desktop-file-utils appstream
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing packages: ${missing[*]} (run this script as root)" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
