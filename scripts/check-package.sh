#!/usr/bin/env bash
# Checks both ways of installing Zarn on this machine, as root on a fresh
# Debian 12 (it installs and removes system-wide):
#   the Debian package: built, installed with apt-get, Zarn starts on the
#   simulator, zarn-cli runs, the menu entry and the .ovx type are known, and
#   apt-get remove leaves none of its files behind;
#   the distribution folder: zarn-setup installs Zarn into /opt/Kelmar/Zarn
#   without dialogs and uninstalls it again.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run it as root (it installs system-wide)"; exit 2; }

fail() { echo "FAILED: $*"; exit 1; }

bash scripts/deps.sh
bash scripts/build.sh -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF
build_dir=${ZARN_BUILD_DIR:-build}
(cd "$build_dir" && cpack -G DEB)
package=$(ls "$build_dir"/zarn_*.deb)
dpkg-deb -f "$package" Depends

DEBIAN_FRONTEND=noninteractive apt-get install -y "./$package"
files=$(dpkg -L zarn)
export QT_QPA_PLATFORM=offscreen
timeout 30 zarn --simulate --quit-after 3000 || fail "zarn --simulate"
zarn-cli --help > /dev/null || fail "zarn-cli"
grep -q 'application/x-zarn-measurement=zarn.desktop' /usr/share/applications/mimeinfo.cache || fail "menu entry for .ovx"
grep -q 'application/x-zarn-measurement:\*\.ovx' /usr/share/mime/globs2 || fail ".ovx file type"

DEBIAN_FRONTEND=noninteractive apt-get remove -y zarn
for file in $files; do
  if [ -e "$file" ] && [ ! -d "$file" ]; then fail "left behind: $file"; fi
done
! grep -q zarn /usr/share/applications/mimeinfo.cache || fail "menu entry left behind"
! grep -q ovx /usr/share/mime/globs2 || fail ".ovx type left behind"

cmake --build "$build_dir" --target zarn-distribution
ZARN_SETUP_ANSWERS='' "$build_dir/distribution/zarn-setup" || fail "zarn-setup install"
[ -x /opt/Kelmar/Zarn/zarn ] || fail "zarn not installed by zarn-setup"
grep -q 'Exec="/opt/Kelmar/Zarn/zarn"' /usr/local/share/applications/setup-kelmar-1-zarn.desktop || fail "menu entry of zarn-setup"
ZARN_SETUP_ANSWERS='answer=yes' /opt/Kelmar/Zarn/zarn-setup u || fail "zarn-setup u"
[ ! -e /opt/Kelmar ] || fail "/opt/Kelmar left behind"
! ls /usr/local/share/applications/setup-* 2> /dev/null || fail "menu entries of zarn-setup left behind"
echo "package and installer: all checks passed"
