#!/bin/sh
# The Debian package as cpack makes it from this build: its name, the files it
# installs (programs, menu entries, icon, examples), the run-time packages it
# depends on, menu entries desktop-file-validate accepts, programs that run,
# and no path of the machine it was built on.
# usage: package_deb.sh CPACK CONFIG WORK VERSION WITH_LEGACY SOURCE_DIR BINARY_DIR SHOW_NEW_EXPECTED VALIDATOR
set -eu
cpack=$1 config=$2 work=$3 version=$4 legacy=$5 tree=$6 build=$7 show_new=$8 validator=$9

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
if ! "$cpack" -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack"
fi
arch=$(dpkg --print-architecture)
deb="$work/velkor_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $deb among: $(ls "$work")"

for field in "Package velkor" "Version $version" "Architecture $arch"; do
  set -- $field
  [ "$(dpkg-deb -f "$deb" "$1")" = "$2" ] || fail "$1 is '$(dpkg-deb -f "$deb" "$1")', not '$2'"
done
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
for needed in libc6 'libstdc++6' 'libicu[0-9]*' libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 \
  qt6-qpa-plugins qt6-translations-l10n fonts-liberation fonts-dejavu-core; do
  echo "$depends" | grep -qx "$needed" || fail "Depends lacks $needed: $(dpkg-deb -f "$deb" Depends)"
done

# Every file with its mode; directories left out.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort >"$work/files"
{
  for program in velkor velkor-cli velkor-panel-sim; do echo "-rwxr-xr-x root/root ./usr/bin/$program"; done
  echo "-rw-r--r-- root/root ./usr/share/applications/velkor.desktop"
  if [ "$legacy" = 1 ]; then
    echo "-rwxr-xr-x root/root ./usr/bin/velkor-legacy"
    echo "-rw-r--r-- root/root ./usr/share/applications/velkor-legacy.desktop"
  fi
  echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/velkor.svg"
  echo "-rw-r--r-- root/root ./usr/share/doc/velkor/README.md"
  for example in "$tree"/examples/*.dcf "$tree"/examples/README.md; do
    echo "-rw-r--r-- root/root ./usr/share/doc/velkor/examples/$(basename "$example")"
  done
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the file list differs (- expected, + in the package)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
[ -n "$validator" ] || fail "desktop-file-validate is missing (package desktop-file-utils)"
for entry in "$root"/usr/share/applications/*.desktop; do
  "$validator" "$entry" || fail "$entry"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$root/usr/bin/${exec_line%% *}" ] || fail "$entry starts '$exec_line', which the package lacks"
done
if grep -rlF -e "$tree" -e "$build" "$root"; then
  fail "the files above name the source or build folder"
fi
"$root/usr/bin/velkor-cli" show --new >"$work/show_new" || fail "the packaged velkor-cli does not run"
cmp -s "$show_new" "$work/show_new" || fail "the packaged velkor-cli shows a different new database"
echo "$deb: $(wc -l <"$work/files") files"
