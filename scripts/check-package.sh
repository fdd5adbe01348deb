#!/usr/bin/env bash
# Checks both ways of installing Zarn on this machine, as root on a fresh
# Debian 12 (it installs and removes system-wide):
#   the Debian package: built, installed with apt-get, Zarn starts on the
#   simulator, zarn-cli runs, the menu entry and the .ovx type are known, and
#   apt-get remove leaves none of its files behind;
#   the distribution folder: zarn-setup installs Zarn into /opt/Kelmar/Zarn
#   without dialogs and uninstalls it again; as a normal user without a
#   display, an interrupted installation leaves nothing behind, a whole one
#   runs every installed program, and uninstalling leaves nothing.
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

# As a normal user without a display: an installation cut short leaves no
# partial file and no registration; a whole one runs every installed program
# (export --picture included); "zarn-setup u" in the distribution folder
# changes nothing; uninstalling leaves nothing of the installation.
user=zarn-check
id "$user" > /dev/null 2>&1 || useradd -m "$user"
home=$(getent passwd "$user" | cut -d: -f6)
dist=$(mktemp -d)
cp -r "$build_dir/distribution/." "$dist"
chmod -R a+rX "$dist"
as_user() { runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin "$@"; }
target="$home/.local/opt/Kelmar/Zarn"
registrations() { as_user find "$home" \( -name 'setup-*' -o -name Setup.conf -o -name Zarn.conf \) -print; }

as_user timeout -s TERM 0.05 env ZARN_SETUP_ANSWERS='' "$dist/zarn-setup" > /dev/null || true
[ -z "$(as_user find "$home" -name '.*.setup-*' -print)" ] || fail "partial file left by an interrupted installation"
if [ ! -e "$target/SETUP.INI" ] || ! grep -q zarn "$home/.config/Kelmar/Setup.conf" 2> /dev/null; then
  [ -z "$(registrations)" ] || fail "registrations left by an interrupted installation: $(registrations)"
fi
as_user rm -rf "$home/.local" "$home/.config"

as_user env ZARN_SETUP_ANSWERS='' "$dist/zarn-setup" > /dev/null || fail "zarn-setup as a user without a display"
for file in $(cd "$dist" && find . -type f); do
  [ -f "$target/$file" ] || fail "$file of the distribution not installed"
done
as_user "$target/zarn-sim" --help > /dev/null || fail "installed zarn-sim"
as_user "$target/zarn-cli" --help > /dev/null || fail "installed zarn-cli"
picture=$(as_user mktemp -d)
cp tests/evaluation/files/every-kind.ovx "$picture/"
chmod a+r "$picture/every-kind.ovx"
as_user "$target/zarn-cli" export "$picture/every-kind.ovx" --picture "$picture/d.png" 2> "$picture/err" \
  || fail "installed zarn-cli export --picture"
[ ! -s "$picture/err" ] || fail "export --picture wrote on standard error: $(cat "$picture/err")"
as_user env QT_QPA_PLATFORM=offscreen timeout 30 "$target/zarn" --simulate --quit-after 3000 || fail "installed zarn"
before=$(find "$dist" | sort)
as_user env ZARN_SETUP_ANSWERS='answer=yes' "$dist/zarn-setup" u > /dev/null && fail "zarn-setup u in the distribution folder"
[ "$(find "$dist" | sort)" = "$before" ] || fail "zarn-setup u changed the distribution folder"
as_user env ZARN_SETUP_ANSWERS='answer=yes' "$target/zarn-setup" u > /dev/null || fail "zarn-setup u as a user"
[ ! -e "$target" ] || fail "$target left behind"
[ -z "$(registrations)" ] || fail "registrations left behind: $(registrations)"
echo "package and installer: all checks passed"
