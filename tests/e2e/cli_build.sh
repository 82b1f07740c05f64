#!/bin/sh
# velkor-cli build: every example database built with all exports, the
# small office's listing and INI file compared with their expected text, a
# database the builder refuses, the arming question and --no-full-check.
set -u
cli=$1
examples=$2
expected=$3
work=$4
python=$5
edit_dcf="$(cd "$(dirname "$0")" && pwd)/edit_dcf.py"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
size() { wc -c < "$1" | tr -d ' '; }
# The listing and the INI file as UTF-8 lines without their CR.
text() { iconv -f CP1251 -t UTF-8 "$1" | tr -d '\r'; }

# The legacy program's examples are built by it, and it has no keyboard sheet.
for db in "$examples"/*.dcf; do
  name=$(basename "$db" .dcf)
  case $name in
    legacy-*) program=--legacy exports="log ini" ;;
    *) program= exports="log ini prg" ;;
  esac
  prg=
  [ -z "$program" ] && prg="--prg $name.prg"
  # shellcheck disable=SC2086 # the empty words go
  "$cli" $program build "$db" -o "$name.rom" --log "$name.log" --ini "$name.ini" $prg 2> "$name.err" ||
    { cat "$name.err"; fail "$name does not build"; }
  [ -s "$name.err" ] && { cat "$name.err"; fail "$name: the build said something"; }
  [ "$(size "$name.rom")" -eq 8064 ] || fail "$name.rom is not 8064 bytes"
  [ "$(stat -c %a "$name.rom")" = 600 ] || fail "$name.rom is readable by others"
  for f in $exports; do
    [ -s "$name.$f" ] || fail "no $name.$f"
    [ "$(tr -cd '\n' < "$name.$f" | wc -c)" -eq "$(tr -cd '\r' < "$name.$f" | wc -c)" ] ||
      fail "$name.$f: a line without CR LF"
  done
  [ "$(text "$name.log" | tail -n 1)" = "Конец структуры" ] || fail "$name.log is not complete"
  [ -n "$program" ] || [ "$(text "$name.prg" | tail -n 1)" = "Изменение конфигурации ППК завершено." ] ||
    fail "$name.prg is not complete"
done

# Date, time and program version head the listing; the rest is fixed.
for name in small-office legacy-site; do
  golden=$(echo "$name" | tr - _)
  text "$name.log" | tail -n +4 > "$name.log.out"
  cmp -s "$name.log.out" "$expected/$golden.log" || { diff "$name.log.out" "$expected/$golden.log"; fail "$name listing"; }
  text "$name.ini" > "$name.ini.out"
  cmp -s "$name.ini.out" "$expected/$golden.ini" || { diff "$name.ini.out" "$expected/$golden.ini"; fail "$name INI file"; }
done
text legacy-site.log | sed -n 3p | grep -q ",  ver. 2.0$" || fail "the legacy listing names another version"

# Without the exports only the image is written.
"$cli" build "$examples/small-office.dcf" -o only.rom 2> only.err || fail "image only"
[ "$(ls only.*)" = "only.err
only.rom" ] || fail "exports written without their options"
cmp -s only.rom small-office.rom || fail "the image depends on the exports"

# A new database has no administrator: exit 1, the messages, no files left.
"$cli" new -o new.dcf 2> /dev/null || fail "new"
"$cli" build new.dcf -o new.rom --ini new.ini --log new.log 2> new.err; rc=$?
[ $rc -eq 1 ] || fail "a refused database gave $rc"
grep -q "Ошибка конвертирования базы данных: Неполная база данных, отсутствует администратор" new.err ||
  { cat new.err; fail "no check message"; }
grep -q "База данных в файл не сохранена" new.err || fail "no save warning"
[ -e new.rom ] || [ -e new.ini ] || [ -e new.log ] && fail "files left after a refused build"

# A group without an arming device: the build asks whether to go on. No (the
# default) ends it with exit 1 and no file written; --yes goes on.
"$python" "$edit_dcf" "$examples/small-office.dcf" unarmed.dcf unarmed || fail "edit_dcf unarmed"
question="Предупреждение при конвертировании базы данных: Группа 4 не содержит устройства взятия/снятия"
"$cli" build unarmed.dcf -o unarmed.rom --log unarmed.log 2> unarmed.err; rc=$?
[ $rc -eq 1 ] || fail "the unanswered arming question gave $rc"
grep -qF "$question" unarmed.err && grep -qxF -- "-> Нет" unarmed.err || { cat unarmed.err; fail "no question, or not No"; }
[ -e unarmed.rom ] || [ -e unarmed.log ] && fail "files written after No"
"$cli" build unarmed.dcf -o unarmed.rom --log unarmed.log --yes 2> unarmed.err || { cat unarmed.err; fail "--yes"; }
grep -qxF -- "-> Да (--yes)" unarmed.err || { cat unarmed.err; fail "no Yes"; }
[ -s unarmed.rom ] && [ -s unarmed.log ] || fail "--yes wrote no files"

# Two groups with one room number: the full check refuses them, --no-full-check
# builds.
"$python" "$edit_dcf" "$examples/small-office.dcf" shared-room.dcf shared-room || fail "edit_dcf shared-room"
"$cli" build shared-room.dcf -o shared.rom 2> shared.err; rc=$?
[ $rc -eq 1 ] || fail "a shared room number gave $rc"
grep -qF "Номер помещения, указанный в группе 4 уже задействован" shared.err || { cat shared.err; fail "no room message"; }
[ -e shared.rom ] && fail "a refused build wrote its image"
"$cli" build shared-room.dcf -o shared.rom --no-full-check 2> shared.err || { cat shared.err; fail "--no-full-check"; }
[ -s shared.rom ] || fail "--no-full-check wrote no image"

# Every file written is its owner's alone, also when it replaces a file that
# others could read.
for f in prg.rom prg.log prg.ini prg.prg prg.dcf prg.bin prg.txt; do echo earlier > "$f"; chmod 644 "$f"; done
"$cli" build "$examples/small-office.dcf" -o prg.rom --log prg.log --ini prg.ini --prg prg.prg 2> /dev/null &&
  "$cli" convert "$examples/small-office.dcf" -o prg.dcf 2> /dev/null &&
  "$cli" texts "$examples/small-office.dcf" -o prg.bin --log prg.txt 2> /dev/null || fail "writing over older files"
for f in prg.rom prg.log prg.ini prg.prg prg.dcf prg.bin prg.txt; do
  [ "$(stat -c %a "$f")" = 600 ] || fail "$f is readable by others: $(stat -c %a "$f")"
done

# The listing is dated in the locale's long forms: Russian under ru_RU.
months="января февраля марта апреля мая июня июля августа сентября октября ноября декабря"
month() { echo "$months" | cut -d' ' -f"$(date +%m | sed 's/^0//')"; }
before=$(month)
LANG=ru_RU.UTF-8 "$cli" build "$examples/small-office.dcf" -o ru.rom --log ru.log 2> /dev/null || fail "ru build"
after=$(month)
dated=$(text ru.log | head -n 2)
echo "$dated" | head -n 1 | grep -Eq "^Дата:  [0-9]{1,2} ($before|$after) [0-9]{4} г\.$" ||
  fail "the date under ru_RU: $dated"
echo "$dated" | tail -n 1 | grep -Eq "^Время:  [0-9]{1,2}:[0-9]{2}:[0-9]{2}$" || fail "the time under ru_RU: $dated"

"$cli" build "$examples/small-office.dcf" > /dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "a missing -o gave $rc"
echo ok
