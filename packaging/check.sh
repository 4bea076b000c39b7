#!/usr/bin/env bash
# Checks a built pkbrle package: the files every install must have, nothing
# outside the places a desktop program installs to, owners and modes, the
# dependencies from shlibdeps, lintian, and (as root with apt) install and
# remove. Usage: check.sh PKBRLE_DEB
set -uo pipefail
deb=$(realpath "$1")
failures=0
fail() { echo "package: FAIL: $*"; failures=$((failures + 1)); }

listing=$(dpkg-deb -c "$deb") || { echo "package: $deb is no package"; exit 1; }
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sed 's|^\./||')
for file in usr/bin/pkbrle usr/bin/pkbrle-cli \
  usr/share/man/man1/pkbrle.1.gz usr/share/man/man1/pkbrle-cli.1.gz \
  usr/share/bash-completion/completions/pkbrle-cli \
  usr/share/applications/pkbrle.desktop usr/share/icons/hicolor/64x64/apps/pkbrle.png \
  usr/share/metainfo/pkbrle.metainfo.xml usr/share/doc/pkbrle/copyright usr/share/doc/pkbrle/changelog.gz \
  usr/share/pkbrle/pkbrle.html; do
  grep -qx "$file" <<<"$files" || fail "$file is missing"
done
# The Python module, where Debian's python3 finds it, with its type stubs.
grep -qE '^usr/lib/python3/dist-packages/pkbrle\.cpython-[^/]+\.so$' <<<"$files" || fail "the Python module is missing"
grep -qx usr/lib/python3/dist-packages/pkbrle.pyi <<<"$files" || fail "the Python module's stubs are missing"
allowed='^usr/(bin/[^/]+|lib/python3/dist-packages/pkbrle[.][^/]+|share/(applications|icons/hicolor|man/man1|metainfo|mime/packages|bash-completion/completions|doc/pkbrle|pkbrle)/.+)$'
grep -vE "$allowed" <<<"$files" | while read -r stray; do echo "package: FAIL: $stray does not belong"; done |
  grep . && failures=$((failures + 1))
awk '$2 != "root/root" { print "package: FAIL: " $6 " belongs to " $2 }' <<<"$listing" | grep . && failures=$((failures + 1))
awk '$6 ~ /^\.\/usr\/bin\/./ && $1 != "-rwxr-xr-x" { print "package: FAIL: " $6 " is " $1 }
     $6 !~ /^\.\/usr\/bin\// && $1 ~ /^-/ && $1 != "-rw-r--r--" { print "package: FAIL: " $6 " is " $1 }' <<<"$listing" |
  grep . && failures=$((failures + 1))

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done

if command -v lintian >/dev/null; then
  # Errors fail; the deliberate warnings and notes are listed in the README.
  lintian --fail-on error --info "$deb" 2>/dev/null || fail "lintian reports errors"
else
  echo "package: lintian is not installed, not run"
fi

# Installing changes the machine: only as root, with apt, and when no pkbrle
# package is installed already.
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null && ! dpkg-query -W pkbrle >/dev/null 2>&1; then
  apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@" >/dev/null; }
  if apt_get install "$deb"; then
    [ "$(/usr/bin/pkbrle-cli --version)" = "pkbrle-cli $(dpkg-deb -f "$deb" Version)" ] || fail "installed pkbrle-cli --version"
    [ "$(man -w pkbrle-cli)" = /usr/share/man/man1/pkbrle-cli.1.gz ] || fail "man finds no installed pkbrle-cli page"
    [ "$(cd / && /usr/bin/python3 -c 'import pkbrle; print(pkbrle.decode(pkbrle.encode(b"park")))')" = "b'park'" ] ||
      fail "Debian's python3 cannot use the installed module"
    apt_get remove pkbrle || fail "apt-get remove pkbrle"
    for file in /usr/bin/pkbrle /usr/bin/pkbrle-cli /usr/share/doc/pkbrle /usr/lib/python3/dist-packages/pkbrle.pyi; do
      [ ! -e "$file" ] || fail "$file is left after removal"
    done
  else
    fail "apt-get install $deb"
  fi
else
  echo "package: not installed with apt (needs root, apt and no pkbrle installed)"
fi

[ "$failures" -eq 0 ] && echo "package: $(basename "$deb") checked"
exit $((failures > 0))
