#!/bin/sh
# velkor-cli never loses a file: nothing is written before a build has
# succeeded, an output may not be an input, only regular files are read or
# replaced, and every file that cannot be read or written is named with the
# reason.
set -u
cli=$1
examples=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; [ -f err ] && cat err; exit 1; }
# The command's exit status in $rc, its stderr in ./err; ten seconds at most.
run() { timeout 10 "$cli" "$@" > out 2> err; rc=$?; }
expect() { [ "$rc" -eq "$1" ] || fail "$2: exit $rc, expected $1"; }
said() { grep -qF -- "$1" err || fail "no \"$1\" on stderr"; }

cp "$examples/small-office.dcf" so.dcf
cp so.dcf original.dcf
"$cli" build so.dcf -o a.rom 2> /dev/null || fail "the example does not build"

# A refused build leaves every file as it was: an earlier INI file, the file
# behind a link, and names that did not exist.
"$cli" new -o new.dcf 2> /dev/null || fail "new"
echo earlier > keep.ini
echo precious > precious.txt
ln -s precious.txt link.log
run build new.dcf -o new.rom --ini keep.ini --log link.log --prg new.prg
expect 1 "a refused build"
[ "$(cat keep.ini)" = earlier ] || fail "a refused build changed an INI file"
[ -L link.log ] && [ "$(cat precious.txt)" = precious ] || fail "a refused build changed the file behind a link"
[ -e new.rom ] || [ -e new.prg ] && fail "a refused build wrote files"

# An output that is one of the inputs (by any name), twice an output, empty
# or a folder: a usage error before anything is written.
ln -s so.dcf alias.dcf
mkdir sub
before=$(ls -A)
for args in "build so.dcf -o so.dcf" "build so.dcf -o x.rom --ini so.dcf" "build so.dcf -o x.rom --log alias.dcf" \
  "build alias.dcf -o x.rom --prg ./so.dcf" "build so.dcf -o x.rom --log x.rom" "convert so.dcf -o so" \
  "convert so.dcf -o SO.DCF" "convert alias.dcf -o sub/../so.dcf" "texts so.dcf -o so.dcf" \
  "texts so.dcf -o t.bin --log so.dcf" "rom2dcf so.dcf -o so.dcf" "build so.dcf -o sub/" \
  "convert so.dcf -o sub/" "new -o ." "build so.dcf -o sub/.."; do
  # shellcheck disable=SC2086  # the words are the arguments
  run $args
  expect 2 "$args"
done
for args in "new" "build so.dcf" "convert so.dcf" "rom2dcf a.rom" "texts so.dcf"; do
  # shellcheck disable=SC2086
  run $args -o ""
  expect 2 "$args -o \"\""
  said "an output file name is empty"
done
run build so.dcf -o so.dcf
said "so.dcf is the input so.dcf"
cmp -s so.dcf original.dcf || fail "an input was overwritten"
[ "$(ls -A)" = "$before" ] || fail "a refused command left files: $(ls -A)"

# A file that cannot be written is named with the reason; exit 1; what was
# written before it stays, nothing after it is written.
run build so.dcf -o ok.rom --ini ok.ini --log no/such/dir/x.log --prg ok.prg
expect 1 "an export into a missing folder"
said "Ошибка: Ошибка записи файла: no/such/dir/x.log: No such file or directory"
said "База данных в файл не сохранена"
[ -s ok.ini ] || fail "the INI file written before the failure is gone"
[ -e ok.prg ] || [ -e ok.rom ] && fail "files were written after the failure"
# A full disk, as a file size limit makes it.
(trap '' XFSZ; ulimit -f 4; exec timeout 10 "$cli" build so.dcf -o big.rom) 2> err; rc=$?
expect 1 "a full disk"
said "Ошибка: Ошибка записи файла: big.rom: File too large"
[ -e big.rom ] && fail "a save that did not fit left a file"

# Only regular files: a FIFO answers at once as input and is never replaced
# as output; so is a device node where one can be made.
mkfifo fifo
run show fifo
expect 1 "a FIFO as database"
said "Ошибка: Ошибка чтения файла: fifo: not a regular file"
run rom2dcf fifo -o from-fifo.dcf
expect 1 "a FIFO as image"
run build so.dcf -o fifo
expect 1 "a FIFO as output"
said "Ошибка: Ошибка записи файла: fifo: not a regular file"
[ -p fifo ] || fail "the FIFO was replaced"
if mknod device c 1 3 2> /dev/null; then
  run build so.dcf -o device
  expect 1 "a device node as output"
  [ -c device ] || fail "the device node was replaced"
fi

# diff --bytes tells a file it cannot read from one that is no image.
run diff --bytes missing.rom a.rom
expect 2 "diff of a missing file"
said "velkor-cli: missing.rom: cannot read: No such file or directory"
head -c 100 a.rom > short.rom
run diff --bytes a.rom short.rom
expect 2 "diff of a short file"
said "velkor-cli: short.rom: not a .ROM image of 8064 bytes"
said "Ошибка: Ошибка чтения файла: short.rom: 100 bytes, not 8064"

# Nothing hidden was left behind by any of this.
leftovers=$(ls -A | grep '^\.' || true)
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo ok
