#!/usr/bin/env bash
# Checks both ways of installing Zarn on this machine, as root on a fresh
# Debian 12 (it installs and removes system-wide):
#   the Debian package: built hardened, lintian finds no error or warning in
#   it, installed with apt-get, Zarn starts on the simulator, zarn-cli runs,
#   the menu entry, the .ovx type and their icons are known, the AppStream
#   description and the desktop entry are valid, the manual pages and the
#   bash completion are there and work, and apt-get remove leaves none of
#   its files behind;
#   the distribution folder: zarn-setup installs Zarn into /opt/Kelmar/Zarn
#   without dialogs and uninstalls it again; as a normal user without a
#   display, an interrupted installation leaves nothing behind, a whole one
#   runs every installed program, and uninstalling leaves nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "run it as root (it installs system-wide)"; exit 2; }

fail() { echo "FAILED: $*"; exit 1; }

# lintian judges the package, appstreamcli and desktop-file-validate the
# files for the desktop; building needs none of them.
bash scripts/deps.sh lintian appstream desktop-file-utils
bash scripts/build.sh -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF -DZARN_HARDEN=ON
build_dir=${ZARN_BUILD_DIR:-build}
rm -f "$build_dir"/zarn_*.deb
(cd "$build_dir" && cpack -G DEB)
package=$(ls "$build_dir"/zarn_*.deb)
dpkg-deb -f "$package" Depends

# lintian: no error and no warning; the informational and pedantic tags are
# listed for the reader.
lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$package" || fail "lintian"
depends=$(dpkg-deb -f "$package" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort)
[ -z "$(uniq -d <<< "$depends")" ] || fail "packages named twice in Depends: $(uniq -d <<< "$depends" | tr '\n' ' ')"
# The programs are hardened and stripped of the compiler's comments.
unpacked=$(mktemp -d)
dpkg-deb -x "$package" "$unpacked"
for program in zarn zarn-cli zarn-cli-picture zarn-sim; do
  binary=$unpacked/usr/bin/$program
  # Whole outputs first: grep -q would end a pipe early under pipefail.
  header=$(readelf -h -l -d -S -W "$binary")
  symbols=$(readelf -W --dyn-syms "$binary")
  grep -q 'Type: *DYN' <<< "$header" || fail "$program is no position-independent executable"
  grep -q GNU_RELRO <<< "$header" || fail "$program has no read-only relocations"
  grep -q 'FLAGS.*BIND_NOW' <<< "$header" || fail "$program does not bind at start"
  grep -q __stack_chk_fail <<< "$symbols" || fail "$program has no stack protector"
  grep -q '__[a-z]*_chk@' <<< "$symbols" || fail "$program uses no checked functions"
  ! grep -q -e '\.comment' -e '\.symtab' <<< "$header" || fail "$program is not stripped of .comment and its symbols"
done
rm -rf "$unpacked"

DEBIAN_FRONTEND=noninteractive apt-get install -y "./$package"
files=$(dpkg -L zarn)
export QT_QPA_PLATFORM=offscreen
timeout 30 zarn --simulate --quit-after 3000 || fail "zarn --simulate"
zarn-cli --help > /dev/null || fail "zarn-cli"
grep -q 'application/x-zarn-measurement=io.github.kelmar.zarn.desktop' /usr/share/applications/mimeinfo.cache || fail "menu entry for .ovx"
grep -q 'application/x-zarn-measurement:\*\.ovx' /usr/share/mime/globs2 || fail ".ovx file type"
grep -qx 'application/x-zarn-measurement:application-x-zarn-measurement' /usr/share/mime/icons || fail "icon of the .ovx type"
desktop-file-validate /usr/share/applications/io.github.kelmar.zarn.desktop || fail "desktop entry"
grep -qx 'Icon=io.github.kelmar.zarn' /usr/share/applications/io.github.kelmar.zarn.desktop || fail "icon of the menu entry"
grep -q '^Keywords=' /usr/share/applications/io.github.kelmar.zarn.desktop || fail "keywords of the menu entry"
appstreamcli validate --no-net /usr/share/metainfo/io.github.kelmar.zarn.metainfo.xml || fail "AppStream description"
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/io.github.kelmar.zarn mimetypes/application-x-zarn-measurement; do
    file "/usr/share/icons/hicolor/${size}x$size/$icon.png" | grep -q "PNG image data, $size x $size," \
      || fail "icon $icon of $size px"
  done
done
[ -f /usr/share/icons/hicolor/scalable/apps/io.github.kelmar.zarn.svg ] || fail "scalable icon"
for program in zarn zarn-cli zarn-sim zarn-cli-picture; do
  page=/usr/share/man/man1/$program.1.gz
  zgrep -q "^\.TH \"\?${program^^}\"\? " "$page" || fail "manual page of $program"
  zgrep -q -- '\\-\\-help' "$page" || fail "manual page of $program lacks the options"
done
bash tests/app/completion_test.sh /usr/share/bash-completion/completions /usr/bin/zarn-cli /usr/bin/zarn-sim \
  || fail "bash completion"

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
grep -qx 'Icon=/opt/Kelmar/Zarn/zarn.png' /usr/local/share/applications/setup-kelmar-1-zarn.desktop || fail "icon of zarn-setup's menu entry"
file /opt/Kelmar/Zarn/zarn.png | grep -q 'PNG image data' || fail "icon installed by zarn-setup"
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
