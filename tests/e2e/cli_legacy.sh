#!/bin/sh
# velkor-cli --legacy: the legacy program's files and images from the command
# line, its round trips, and what it refuses.
set -u
cli=$1
examples=$2
expected=$3
work=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
size() { wc -c < "$1" | tr -d ' '; }
site=$examples/legacy-site.dcf

# new and show: the older records (panel 303 bytes, two modules); the keyboard
# module is named with its zone count as the base module is.
"$cli" --legacy new -o new.dcf 2> new.err || fail "new"
[ "$(size new.dcf)" -eq 746 ] || fail "a new legacy database has $(size new.dcf) bytes"
"$cli" --legacy show new.dcf > new.out 2>&1 || fail "show of a new file"
cmp -s new.out "$expected/show_new_legacy.expected" || { diff new.out "$expected/show_new_legacy.expected"; fail "show"; }
"$cli" --legacy show --new > new2.out 2>&1 || fail "show --new"
cmp -s new2.out new.out || fail "show --new and show of a new file differ"
"$cli" --legacy show "$site" > site.out 2> site.err || fail "show of the example"
[ -s site.err ] && { cat site.err; fail "show said something"; }
cmp -s site.out "$expected/show_legacy_site.expected" || { diff site.out "$expected/show_legacy_site.expected"; fail "show"; }

# convert: the example comes back byte for byte.
"$cli" --legacy convert "$site" -o copy.dcf 2> copy.err || fail "convert"
cmp -s copy.dcf "$site" || fail "convert changed the example"

# build, rom2dcf, build again: the same image; diff --bytes names the legacy
# bytes, diff tells what they mean.
"$cli" --legacy build "$site" -o site.rom --log site.log --ini site.ini 2> build.err || { cat build.err; fail "build"; }
"$cli" --legacy rom2dcf site.rom -o back.dcf 2> back.err || { cat back.err; fail "rom2dcf"; }
[ -s back.err ] && { cat back.err; fail "rom2dcf said something"; }
"$cli" --legacy build back.dcf -o back.rom 2> /dev/null || fail "the database read from the image does not build"
"$cli" --legacy diff --bytes site.rom back.rom > same.out || { cat same.out; fail "the round trip changed the image"; }
cp site.rom other.rom
printf '\203' | dd of=other.rom bs=1 seek=4132 conv=notrunc 2>/dev/null
printf '\001' | dd of=other.rom bs=1 seek=5796 conv=notrunc 2>/dev/null
printf '\001' | dd of=other.rom bs=1 seek=66 conv=notrunc 2>/dev/null
"$cli" --legacy diff --bytes site.rom other.rom > differ.out; rc=$?
[ $rc -eq 1 ] || fail "different images gave $rc"
printf '%s\n' "0042h    66  00 01  PPK - ???" "1024h  4132  80 83  Users[0] - Flags" \
  "16A4h  5796  0F 01  User Rigths[0]" > differ.expected
cmp -s differ.out differ.expected || { diff differ.out differ.expected; fail "diff lines"; }
"$cli" --legacy diff "$site" site.rom > meaning.out || { cat meaning.out; fail "the file and its image differ"; }
"$cli" --legacy diff "$site" other.rom > meaning.out; rc=$?
[ $rc -eq 1 ] || fail "the file and a changed image gave $rc"
grep -c "^~ 001 > Администратор: Право доступа к группе: Группа 00[1-4]: да → нет$" meaning.out | grep -qx 4 ||
  { cat meaning.out; fail "the administrator's lost rights"; }

# The current program reads a legacy file with its old-version warnings; the
# legacy program cannot read a file of the current one.
"$cli" show "$site" > current.out 2> current.err || fail "the current program refused the legacy file"
[ "$(grep -c '^Предупреждение: Внимание!' current.err)" -eq 3 ] || { cat current.err; fail "not three warnings"; }
"$cli" --legacy convert "$examples/small-office.dcf" -o refused.dcf 2> refused.err; rc=$?
[ $rc -eq 1 ] || fail "a current file gave $rc"
grep -q "^Ошибка: Ошибка чтения файла" refused.err || { cat refused.err; fail "no read error"; }
[ -e refused.dcf ] && fail "a refused file was converted"

# What the legacy program does not have is a usage error.
for words in "texts $site -o t.bin" "panel texts --port /dev/null $site" "read-id --port /dev/null" \
  "build $site -o p.rom --prg p.prg"; do
  # shellcheck disable=SC2086 # the words are split on purpose
  "$cli" --legacy $words > usage.out 2> usage.err; rc=$?
  [ $rc -eq 2 ] || fail "--legacy $words gave $rc"
  grep -q "^velkor-cli: the legacy variant has no" usage.err || { cat usage.err; fail "--legacy $words"; }
done
[ -e p.rom ] || [ -e t.bin ] && fail "a refused command wrote a file"
echo ok
