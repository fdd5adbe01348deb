#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Zarn need,
# and only those that are missing. Works as root, or as a user with sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra
  libmspack-dev dpkg-dev file
  librsvg2-bin  # rsvg-convert: the PNG sizes of the icons, drawn from their SVG
  help2man  # the manual pages, made from the programs' --help
  qt6-translations-l10n  # Qt's own dialogs (file, print) in the program's languages
  poppler-utils  # pdftotext, pdfinfo: the printing tests read their PDF files back
  # The desktop tests (tests/desktop): an X server, a window manager, real X
  # input, window properties, a D-Bus session with the accessibility bus, and
  # Debian's python3 with the AT-SPI client, screen grabs and an X client
  # (the window manager's ping).
  xvfb openbox xdotool x11-utils qt6-qpa-plugins dbus-daemon at-spi2-core
  python3 python3-gi gir1.2-atspi-2.0 python3-pil python3-xlib
)
# A caller may name more for its own work (scripts/fuzz.sh: clang and its
# fuzzer runtime); building and testing do not need them.
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "Installing missing packages: ${missing[*]}"
"${as_root[@]}" apt-get update
# sudo resets the environment, so the setting travels on the command line.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
