#!/usr/bin/env python3
"""velkor-cli diff by meaning: database files and images in any mix, the
report as lines and as JSON, and the exit statuses.

usage: cli_diff.py CLI EXAMPLES WORK
"""

import json
import os
import shutil
import subprocess
import sys

NOTE = "texts not compared: a panel image holds no names, locations or users' details"


def run(cli, *words):
    p = subprocess.run([cli, *words], capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def main(cli, examples, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    office = os.path.join(examples, "small-office.dcf")

    # A copy with the panel's name and the administrator's PIN changed.
    with open(office, "rb") as f:
        data = bytearray(f.read())
    check(data[0] == 30, "the example starts with a current panel record")
    name = bytes(data[2:2 + data[1]]).decode("cp1251")
    renamed = name[:-2] + "14"
    data[2:2 + data[1]] = renamed.encode("cp1251")
    pin = b"\x06" + b"583014"
    check(data.count(pin) == 1, "the administrator's PIN is in the file once")
    at = data.find(pin)
    data[at:at + len(pin)] = b"\x06" + b"583015"
    changed = os.path.join(work, "changed.dcf")
    with open(changed, "wb") as f:
        f.write(data)

    rc, out, err = run(cli, "diff", office, office)
    check((rc, out) == (0, ""), f"the same file: exit {rc}: {out} {err}")

    rc, out, err = run(cli, "diff", office, changed)
    check(rc == 1, f"a changed file: exit {rc}: {err}")
    check(out.splitlines() == [
        f'~ ППК Ворсан: Название ППК: "{name}" → "{renamed}"',
        "~ 001 > Администратор: PIN - код: **** → ****",
    ], out)

    rc, out, err = run(cli, "diff", "--json", "--show-secrets", office, changed)
    check(rc == 1, f"--json: exit {rc}: {err}")
    report = json.loads(out)
    check(report == {
        "equal": False,
        "texts_compared": True,
        "differences": [
            {"change": "changed", "path": "ППК Ворсан", "field": "Название ППК", "old": name, "new": renamed},
            {"change": "changed", "path": "001 > Администратор", "field": "PIN - код", "old": "583014",
             "new": "583015"},
        ],
    }, report)

    # A file against the image built from it, and two images.
    rom = os.path.join(work, "office.rom")
    rc, out, err = run(cli, "build", office, "-o", rom, "--yes")
    check(rc == 0, f"build: exit {rc}: {err}")
    for pair in ((office, rom), (rom, office), (rom, rom)):
        rc, out, err = run(cli, "diff", *pair)
        check((rc, out) == (0, NOTE + "\n"), f"{pair}: exit {rc}: {out} {err}")
    # The image has the PIN, not the name.
    rc, out, err = run(cli, "diff", changed, rom)
    check((rc, out) == (1, NOTE + "\n~ 001 > Администратор: PIN - код: **** → ****\n"), f"exit {rc}: {out} {err}")

    with open(rom, "rb") as f:
        image = bytearray(f.read())
    image[69] += 2  # the panel's net number, stored less one
    other = os.path.join(work, "other.rom")
    with open(other, "wb") as f:
        f.write(image)
    rc, out, err = run(cli, "diff", office, other)
    check((rc, out) == (1, NOTE + "\n~ ППК Ворсан: Сетевой номер ППК: 3 → 5\n"), f"exit {rc}: {out} {err}")
    rc, out, err = run(cli, "diff", "--json", other, rom)
    check(rc == 1 and json.loads(out)["differences"] == [
        {"change": "changed", "path": "ППК Ворсан", "field": "Сетевой номер ППК", "old": "5", "new": "3"}
    ] and not json.loads(out)["texts_compared"], out)

    # What cannot be compared.
    for words, text in ((["diff", office, os.path.join(work, "missing.dcf")], "Ошибка чтения файла"),
                        (["diff", "--bytes", office, rom], "not a .ROM image"),
                        (["diff", "--bytes", "--json", rom, rom], "--bytes takes no other option"),
                        (["diff", office], "two files expected")):
        rc, out, err = run(cli, *words)
        check(rc == 2 and text in err and out == "", f"{words}: exit {rc}: {out} {err}")
    print("ok")


if __name__ == "__main__":
    try:
        main(*sys.argv[1:4])
    except AssertionError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)
