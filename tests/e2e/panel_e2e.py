#!/usr/bin/env python3
"""velkor-cli against velkor-panel-sim over a pseudo-terminal, one case per run.

usage: panel_e2e.py --cli CLI --sim SIM --work DIR [--examples DIR] CASE
"""

import argparse
import fcntl
import json
import os
import select
import signal
import subprocess
import sys
import threading
import time

COPY_DELAY_MS = "50"  # a real panel takes 5-10 s; the tests need not
CHILDREN = []  # every process we started, ended by its pid if a check fails


def image_bytes(seed=7):
    return bytes((i * seed + (i >> 8)) & 0xFF for i in range(8064))


def crc8(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8C if crc & 1 else crc >> 1
    return crc


def with_check_byte(image):
    return image[:8063] + bytes([crc8(image[:8063])])


class Sim:
    """The simulator as a child we started and end by its pid."""

    def __init__(self, sim, work, *options):
        self.work = work
        self.pty_file = os.path.join(work, "pty")
        self.report_file = os.path.join(work, "report.json")
        self.flash_file = os.path.join(work, "flash.bin")
        self.text_file = os.path.join(work, "text.bin")
        self.events_file = os.path.join(work, "events")
        for f in (self.pty_file, self.report_file, self.flash_file, self.text_file, self.events_file):
            if os.path.exists(f):
                os.remove(f)
        self.proc = subprocess.Popen(
            [sim, "--pty-file", self.pty_file, "--report", self.report_file,
             "--flash-out", self.flash_file, "--text-out", self.text_file, "--events", self.events_file,
             *options])
        CHILDREN.append(self.proc)
        wait_until(lambda: os.path.exists(self.pty_file) or self.proc.poll() is not None, "the simulator's start")
        check(self.proc.poll() is None, "the simulator did not start")
        with open(self.pty_file) as f:
            self.pty = f.read().strip()

    def events(self):
        """What the panel has heard so far, one line per event."""
        try:
            with open(self.events_file) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_event(self, event, limit=60):
        wait_until(lambda: event in self.events(), f"the simulator's event '{event}'", limit)

    def finish(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        self.proc.wait(timeout=10)
        with open(self.report_file) as f:
            return json.load(f)

    def flash(self):
        with open(self.flash_file, "rb") as f:
            return f.read()


def wait_until(condition, what, limit=60):
    """Waits for a condition, looking every few milliseconds; the limit only
    turns a hang into a failure."""
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"no {what} within {limit} s")
        time.sleep(0.005)


class Cli:
    """velkor-cli as a child we started, its stderr followed line by line."""

    def __init__(self, cli, *words):
        self.proc = subprocess.Popen([cli, *words], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        CHILDREN.append(self.proc)
        self.lines = []
        self.reader = threading.Thread(target=self._follow, daemon=True)
        self.reader.start()

    def _follow(self):
        for raw in self.proc.stderr:
            self.lines.append(raw.decode(errors="replace").rstrip("\n"))

    def wait_line(self, text, limit=60):
        wait_until(lambda: any(text in line for line in self.lines) or self.proc.poll() is not None,
                   f"line '{text}'", limit)
        check(any(text in line for line in self.lines), f"'{text}' never shown: {self.lines}")

    def finish(self, timeout=30):
        out = self.proc.stdout.read().decode()
        self.proc.wait(timeout=timeout)
        self.reader.join(timeout=timeout)
        return self.proc.returncode, out, "\n".join(self.lines)


def run_cli(cli, *words, timeout=120, env=None):
    p = subprocess.run([cli, *words], capture_output=True, timeout=timeout, env=env)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def write_rom(work, image):
    path = os.path.join(work, "image.rom")
    with open(path, "wb") as f:
        f.write(image)
    return path


# Protocol faults: (simulator options, transfer, expected exit, restarts, text in stderr)
FAULTS = {
    "fault_write_fails": (["--hang-up-after", "300"], "write", 1, 0, "Ошибка записи базы данных!"),
    "fault_bad_checksum": (["--bad-checksum", "3"], "read", 1, 0, "Ошибка чтения базы данных!"),
    "fault_zero_length": (["--zero-length", "1"], "read", 1, 0, "Ошибка чтения базы данных!"),
    "fault_reply_past_end": (["--long-reply", "128"], "read", 1, 0, "Ошибка чтения базы данных!"),
    "fault_readback_differs": (["--corrupt-ram", "200"], "write", 1, 0, "Ошибка записи базы данных!"),
    "fault_reply_cut": (["--cut-reply", "5"], "read", 0, 1, None),
    "fault_ack_status_zero": (["--ack-status-zero", "3"], "write", 0, 1, None),
    "fault_ack_missing": (["--missing-ack", "3"], "write", 0, 1, None),
    "fault_copy_not_acked": (["--copy-no-ack", "1"], "write", 0, 1, None),
    "fault_version_refused": (["--version-reject", "2"], "write", 0, 2, None),
    "fault_stray_bytes": (["--stray-bytes", "9"], "write", 0, 0, None),
}


def case_write(a):
    image = image_bytes()
    rom = write_rom(a.work, image)
    sim = Sim(a.sim, a.work, "--copy-delay", COPY_DELAY_MS, "--exit-after-exit")
    rc, out, err = run_cli(a.cli, "panel", "write", "--port", sim.pty, rom)
    report = sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    check(sim.flash()[:8064] == with_check_byte(image), "FLASH differs from the image with its check byte")
    check(report["violations"] == [], report["violations"])
    check(report["restarts"] == 0 and report["exits"] == 1, report)
    check("Операция записи конфигурации завершена успешно." in err, err)


def case_read(a):
    image = with_check_byte(image_bytes(11))
    rom = write_rom(a.work, image)
    sim = Sim(a.sim, a.work, "--flash", rom, "--exit-after-exit")
    out_rom = os.path.join(a.work, "back.rom")
    rc, out, err = run_cli(a.cli, "panel", "read", "--port", sim.pty, "-o", out_rom)
    report = sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    with open(out_rom, "rb") as f:
        check(f.read() == image, "read image differs")
    check(report["violations"] == [] and report["exits"] == 1, report)
    check(report["frames"] == 128 + 1, report)  # the blocks and the exit
    # A .dcf output goes through the image reader, which takes any image.
    sim = Sim(a.sim, a.work, "--flash", rom, "--exit-after-exit")
    out_dcf = os.path.join(a.work, "back.dcf")
    rc, out, err = run_cli(a.cli, "panel", "read", "--port", sim.pty, "-o", out_dcf)
    sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    rc, out, err = run_cli(a.cli, "show", out_dcf)
    check(rc == 0 and out.startswith("ППК"), f"show: exit {rc}: {out[:200]} {err}")


def case_read_id(a):
    sim = Sim(a.sim, a.work, "--mode", "reader", "--id-code", "00A1B2C3D4E5F607", "--id-delay", "400",
              "--id-noise")
    rc, out, err = run_cli(a.cli, "read-id", "--port", sim.pty, timeout=30)
    sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    check(out == "00A1B2C3D4E5F607\n", repr(out))


def port_released_after(path, t0, limit=10.0):
    """Seconds from t0 until another program can take the port."""
    while time.monotonic() - t0 < limit:
        try:
            fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        except OSError:
            time.sleep(0.002)
            continue
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return time.monotonic() - t0
        except OSError:
            time.sleep(0.002)
        finally:
            os.close(fd)
    raise AssertionError("the port was never released")


# Ctrl+C in each phase of a transfer: (command words after --port PORT, the
# simulator's options, the event that shows the phase has begun on the line,
# the message of the failed command, and what the panel must have heard by
# the end: frames by command code, None for "fewer than a full phase").
# Pacing the line at 9600 bit/s makes each phase last seconds.
FULL = 126
CANCELS = {
    "cancel_handshake": (["write", "{rom}"], ["--silent"], "heard", "База данных в ППК не записана", {}),
    "cancel_ram_write": (["write", "{rom}"], ["--pace"], "frame 0A", "База данных в ППК не записана",
                         {"0A": None}),
    "cancel_read_back": (["write", "{rom}"], ["--pace"], "frame 0B", "База данных в ППК не записана",
                         {"0A": FULL, "0B": None}),
    "cancel_copy": (["write", "{rom}"], ["--copy-delay", "600000"], "frame 0C", "База данных в ППК не записана",
                    {"0A": FULL, "0B": FULL, "0C": 1}),
    "cancel_flash_read": (["write", "{rom}"], ["--pace", "--copy-delay", COPY_DELAY_MS], "frame 08",
                          "База данных в ППК не записана", {"0A": FULL, "0B": FULL, "0C": 1, "08": None}),
    "cancel_texts": (["texts", "{dcf}"], ["--pace"], "text block", "Тексты в ППК не записаны", {}),
    "cancel_read_id": (None, ["--mode", "reader", "--id-delay", "600000"], None, None, {}),
}


def case_cancel(a, name, sig=signal.SIGINT):
    words, options, phase, message, heard = CANCELS[name]
    sim = Sim(a.sim, a.work, *options)
    if words is None:
        cli = Cli(a.cli, "read-id", "--port", sim.pty)
        cli.wait_line("Необходимо поднести идентификатор к считывателю...")
    else:
        files = {"rom": write_rom(a.work, image_bytes()), "dcf": example(a, "small-office.dcf")}
        cli = Cli(a.cli, "panel", words[0], "--port", sim.pty, *(w.format(**files) for w in words[1:]))
        sim.wait_event(phase)
    check(cli.proc.poll() is None, "the transfer ended by itself")
    t0 = time.monotonic()
    cli.proc.send_signal(sig)
    released = port_released_after(sim.pty, t0)
    cli.wait_line("velkor-cli: interrupted")
    heard_at_cancel = len(sim.events())
    rc, out, err = cli.finish()
    events = sim.events()
    report = sim.finish()
    check(rc == 1, f"exit {rc}: {err}")
    # The transfer ends after its current byte, at most one read limit
    # (202 ms) after the window closes, and lets go of the port; a second
    # more for a loaded machine.
    check(released < 0.202 + 1.0, f"the port was released {released:.3f} s after {sig.name}")
    print(f"port released {released * 1000:.0f} ms after {sig.name}")
    # Not a frame more once the window has closed (the one on the line may
    # still come in), no way out of programming mode, no new handshake.
    check(len(events) <= heard_at_cancel + 1, f"{len(events) - heard_at_cancel} events after the cancel")
    check(report["exits"] == 0 and report["handshakes"] <= 1, report)
    check(out == "", out)
    if message:
        check(message in err and "Ошибка" not in err, err)
    commands = report.get("commands", {})
    for code in ("0A", "0B", "0C", "08", "0E"):
        want = heard.get(code, 0)
        got = commands.get(code, 0)
        if want is None:
            check(0 < got < FULL, f"{code}: {got} frames, a phase cut short expected")
        else:
            check(got == want, f"{code}: {got} frames, {want} expected")
    if name == "cancel_texts":
        check(0 < report["text_blocks"] < 415, report)
    if name == "cancel_handshake":
        check(report["bytes_in"] >= 1, report)


def case_hangup_handshake(a):
    """A closed terminal (SIGHUP) ends a transfer as Ctrl+C does."""
    case_cancel(a, "cancel_handshake", signal.SIGHUP)


def case_resync_after_cut(a):
    """A transfer cut off in the middle of a frame: the next one runs at once."""
    sim = Sim(a.sim, a.work, "--copy-delay", COPY_DELAY_MS, "--exit-after-exit")
    fd = os.open(sim.pty, os.O_RDWR | os.O_NOCTTY)
    try:
        os.write(fd, bytes([0xA5]))
        ready, _, _ = select.select([fd], [], [], 5)
        check(ready and os.read(fd, 1) == bytes([0x06]), "no answer to the handshake")
        # The first 20 bytes of a 70-byte RAM write frame, then nothing.
        os.write(fd, bytes([0xA0, 67, 0x0A, 0, 0, 64]) + bytes(14))
    finally:
        os.close(fd)
    image = image_bytes()
    rom = write_rom(a.work, image)
    t0 = time.monotonic()
    rc, out, err = run_cli(a.cli, "panel", "write", "--port", sim.pty, rom)
    took = time.monotonic() - t0
    report = sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    print(f"the next write took {took:.1f} s")
    check(took < 15, f"the next write took {took:.1f} s")
    check(report["violations"] == [], report["violations"])
    check(sim.flash()[:8064] == with_check_byte(image), "FLASH differs from the image with its check byte")


def case_port_names(a):
    """COMn through VELKOR_COM<n>; a port another program holds is refused."""
    rom = write_rom(a.work, image_bytes())
    sim = Sim(a.sim, a.work, "--copy-delay", COPY_DELAY_MS)
    env = dict(os.environ, VELKOR_COM2=sim.pty)
    holder = os.open(sim.pty, os.O_RDWR | os.O_NOCTTY)
    fcntl.flock(holder, fcntl.LOCK_EX | fcntl.LOCK_NB)
    rc, out, err = run_cli(a.cli, "panel", "write", "--port", "COM2", rom, env=env)
    check(rc == 1 and "Ошибка инициализации COM-порта" in err, f"exit {rc}: {err}")
    os.close(holder)
    rc, out, err = run_cli(a.cli, "panel", "write", "--port", "com2", rom, env=env)
    report = sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    check(report["exits"] == 1 and report["violations"] == [], report)
    rc, out, err = run_cli(a.cli, "panel", "write", "--port", "COM9", rom, env=env)
    check(rc == 1, f"COM9 is a device path that does not exist: exit {rc}")


SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests


def case_port_refused(a):
    """An ordinary user outside the device's group is told which group to join,
    for a device path and for COMn alike; root-owned devices name no group."""
    if os.geteuid() != 0:
        print("acting as another user needs root", file=sys.stderr)
        return SKIPPED
    import grp
    master, slave = os.openpty()
    path = os.ttyname(slave)
    os.close(slave)
    os.chown(path, 0, grp.getgrnam("dialout").gr_gid)
    as_nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", a.cli]
    out_rom = os.path.join(a.work, "never.rom")
    try:
        for mode, note in (
                (0o660, f"Нет прав на открытие устройства {path}: им могут пользоваться только члены "
                        "группы dialout.\nДобавьте пользователя nobody в группу dialout командой\n"
                        "    sudo usermod -aG dialout nobody\nи войдите в систему заново.\n"),
                (0o600, f"Нет прав на открытие устройства {path}: им может пользоваться только "
                        "пользователь root.\n")):
            os.chmod(path, mode)
            for port in (path, "COM4"):
                env = dict(os.environ, VELKOR_COM4=path)
                p = subprocess.run([*as_nobody, "panel", "read", "--port", port, "-o", out_rom],
                                   capture_output=True, timeout=60, env=env)
                err = p.stderr.decode()
                check(p.returncode == 1, f"{port} {mode:o}: exit {p.returncode}: {err}")
                check(err == "Ошибка: Ошибка инициализации COM-порта\n\n" + note, f"{port} {mode:o}: {err}")
                check(not os.path.exists(out_rom), "a file was written")
    finally:
        os.close(master)
    return 0


def case_port_exclusive(a):
    """While a transfer runs no other program may open the port: an ordinary
    user is refused by the terminal itself (root is not), any user by the
    lock; once the transfer has ended the port opens again."""
    if os.geteuid() != 0:
        print("acting as another user needs root", file=sys.stderr)
        return SKIPPED
    sim = Sim(a.sim, a.work, "--pace")
    os.chmod(sim.pty, 0o666)  # only the exclusive use may stand in the way
    cli = Cli(a.cli, "panel", "write", "--port", sim.pty, write_rom(a.work, image_bytes()))
    sim.wait_event("frame 0A")
    opener = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", sys.executable, "-c",
              "import os, sys; os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)", sim.pty]
    p = subprocess.run(opener, capture_output=True, timeout=30)
    check(p.returncode != 0 and b"Device or resource busy" in p.stderr,
          f"an ordinary user opened the port during the transfer: {p.returncode} {p.stderr}")
    fd = os.open(sim.pty, os.O_RDWR | os.O_NOCTTY)
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        raise AssertionError("the port's lock was free during the transfer")
    except BlockingIOError:
        pass
    finally:
        os.close(fd)
    check(cli.proc.poll() is None, "the transfer ended by itself")
    cli.proc.send_signal(signal.SIGINT)
    rc, out, err = cli.finish()
    check(rc == 1, f"exit {rc}: {err}")
    p = subprocess.run(opener, capture_output=True, timeout=30)
    check(p.returncode == 0, f"the port stayed closed to others after the transfer: {p.stderr}")
    sim.finish()
    return 0


def example(a, name):
    return os.path.join(a.examples, name)


def case_write_dcf(a):
    """A database file is built and written; the panel hands it back."""
    dcf = example(a, "small-office.dcf")
    sim = Sim(a.sim, a.work, "--copy-delay", COPY_DELAY_MS, "--exit-after-exit")
    rc, out, err = run_cli(a.cli, "panel", "write", "--port", sim.pty, dcf, "--yes")
    report = sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    check(report["violations"] == [] and report["exits"] == 1, report)
    flash = sim.flash()[:8064]
    built = os.path.join(a.work, "built.rom")
    rc, out, err = run_cli(a.cli, "build", dcf, "-o", built, "--yes")
    check(rc == 0, f"build: exit {rc}: {err}")
    with open(built, "rb") as f:
        check(flash == with_check_byte(f.read()), "FLASH differs from the built image with its check byte")

    seeded = write_rom(a.work, flash)
    sim = Sim(a.sim, a.work, "--flash", seeded, "--exit-after-exit")
    back = os.path.join(a.work, "back.dcf")
    rc, out, err = run_cli(a.cli, "panel", "read", "--port", sim.pty, "-o", back)
    sim.finish()
    check(rc == 0, f"read: exit {rc}: {err}")
    rc, shown, err = run_cli(a.cli, "show", back)
    check(rc == 0, f"show: exit {rc}: {err}")
    rc, original, err = run_cli(a.cli, "show", dcf)
    check(shown == original, f"the database read back differs:\n{shown}\n---\n{original}")


def case_legacy_write_read(a):
    """The legacy program and a legacy panel: no version byte on the line; its
    example built, written, read back as an image and as a database."""
    dcf = example(a, "legacy-site.dcf")
    sim = Sim(a.sim, a.work, "--legacy", "--copy-delay", COPY_DELAY_MS, "--exit-after-exit")
    rc, out, err = run_cli(a.cli, "--legacy", "panel", "write", "--port", sim.pty, dcf)
    # The legacy tool ends as soon as its exit frame is out: the panel may
    # still be taking it in.
    sim.wait_event("frame 0E")
    report = sim.finish()
    check(rc == 0, f"exit {rc}: {err}")
    check(report["legacy"] and report["violations"] == [] and report["exits"] == 1, report)
    check(err.splitlines()[-1] == "Операция записи завершена.", err)
    built = os.path.join(a.work, "built.rom")
    rc, out, err = run_cli(a.cli, "--legacy", "build", dcf, "-o", built)
    check(rc == 0, f"build: exit {rc}: {err}")
    flash = sim.flash()[:8064]
    with open(built, "rb") as f:
        check(flash == with_check_byte(f.read()), "FLASH differs from the built image with its check byte")

    seeded = write_rom(a.work, flash)
    for out_name in ("back.rom", "back.dcf"):
        sim = Sim(a.sim, a.work, "--legacy", "--flash", seeded, "--exit-after-exit")
        back = os.path.join(a.work, out_name)
        rc, out, err = run_cli(a.cli, "--legacy", "panel", "read", "--port", sim.pty, "-o", back)
        sim.wait_event("frame 0E")
        report = sim.finish()
        check(rc == 0, f"read: exit {rc}: {err}")
        check(report["violations"] == [] and report["frames"] == 128 + 1, report)
        check(err.splitlines()[-1] == "Операция чтения завершена.", err)
    with open(os.path.join(a.work, "back.rom"), "rb") as f:
        check(f.read() == flash, "the image read back differs")
    rc, shown, err = run_cli(a.cli, "--legacy", "show", os.path.join(a.work, "back.dcf"))
    check(rc == 0, f"show: exit {rc}: {err}")
    rc, original, err = run_cli(a.cli, "--legacy", "show", dcf)
    check(shown == original, f"the database read back differs:\n{shown}\n---\n{original}")


def case_legacy_restarts(a):
    """A legacy read begins again on a silent panel only before its first
    block has come; afterwards the silence is an error."""
    image = with_check_byte(image_bytes(5))
    rom = write_rom(a.work, image)
    for cut, want_rc, want_restarts in ((1, 0, 1), (2, 1, 0)):
        sim = Sim(a.sim, a.work, "--legacy", "--flash", rom, "--cut-reply", str(cut), "--exit-after-exit")
        rc, out, err = run_cli(a.cli, "--legacy", "panel", "read", "--port", sim.pty, "-o",
                               os.path.join(a.work, "back.rom"))
        report = sim.finish()
        check(rc == want_rc, f"reply {cut} cut: exit {rc}: {err}")
        check(report["restarts"] == want_restarts and report["violations"] == [], report)
        if want_rc:
            check("Ошибка: Ошибка чтения базы данных!\n\nОпрерация чтения базы данных\nбыла прервана." in err, err)


def case_texts(a):
    """The text image offline, and the same image written through text mode."""
    dcf = example(a, "small-office.dcf")
    offline = os.path.join(a.work, "texts.bin")
    log = os.path.join(a.work, "texts.log")
    rc, out, err = run_cli(a.cli, "texts", dcf, "-o", offline, "--log", log)
    check(rc == 0, f"texts: exit {rc}: {err}")
    with open(offline, "rb") as f:
        image = f.read()
    check(len(image) == 12450, len(image))
    with open(log, "rb") as f:
        listing = f.read().decode("cp1251")
    check(listing.endswith("Конец структуры\r\n"), listing[-200:])
    sim = Sim(a.sim, a.work, "--exit-after-exit")
    rc, out, err = run_cli(a.cli, "panel", "texts", "--port", sim.pty, dcf)
    report = sim.finish()
    check(rc == 0, f"panel texts: exit {rc}: {err}")
    check(report["text_blocks"] == 415 and report["exits"] == 1 and report["violations"] == [], report)
    with open(sim.text_file, "rb") as f:
        check(f.read() == image, "the panel's texts differ from the text image")


NOTE = "texts not compared: a panel image holds no names, locations or users' details\n"


def case_verify(a, legacy=False):
    """The panel compared with a database file: one that holds it, one that
    differs in one field."""
    variant = ["--legacy"] if legacy else []
    dcf = example(a, "legacy-site.dcf" if legacy else "small-office.dcf")
    built = os.path.join(a.work, "built.rom")
    rc, out, err = run_cli(a.cli, *variant, "build", dcf, "-o", built, "--yes")
    check(rc == 0, f"build: exit {rc}: {err}")
    with open(built, "rb") as f:
        image = f.read()
    changed = bytearray(image)
    if legacy:
        changed[2] = 1  # the panel's protocol
        line = '~ ППК Ворсан: Протокол связи ППК: КИСЦО "Ворсан", радиоканал → Автономная работа\n'
    else:
        changed[69] += 2  # the panel's net number, stored less one
        line = "~ ППК Ворсан: Сетевой номер ППК: 3 → 5\n"
    for flash, want_rc, want_out in ((image, 0, "the panel holds this configuration\n"),
                                     (bytes(changed), 1, NOTE + line)):
        sim = Sim(a.sim, a.work, *variant, "--flash", write_rom(a.work, with_check_byte(flash)), "--exit-after-exit")
        rc, out, err = run_cli(a.cli, *variant, "panel", "verify", "--port", sim.pty, dcf)
        # The legacy tool ends as soon as its exit frame is out.
        sim.wait_event("frame 0E")
        report = sim.finish()
        check((rc, out) == (want_rc, want_out), f"exit {rc}: {out} {err}")
        check(report["violations"] == [] and report["exits"] == 1, report)


def case_fault(a, name):
    options, transfer, want_rc, want_restarts, want_text = FAULTS[name]
    image = image_bytes()
    rom = write_rom(a.work, image)
    sim_options = ["--copy-delay", COPY_DELAY_MS, "--exit-after-exit", *options]
    if transfer == "read":
        sim_options += ["--flash", write_rom(a.work, with_check_byte(image))]
    sim = Sim(a.sim, a.work, *sim_options)
    if transfer == "write":
        rc, out, err = run_cli(a.cli, "panel", "write", "--port", sim.pty, rom)
    else:
        out_rom = os.path.join(a.work, "back.rom")
        rc, out, err = run_cli(a.cli, "panel", "read", "--port", sim.pty, "-o", out_rom)
    report = sim.finish()
    check(rc == want_rc, f"exit {rc}, expected {want_rc}: {err}")
    check(report["restarts"] == want_restarts, f"restarts {report['restarts']}, expected {want_restarts}")
    check(report["violations"] == [], report["violations"])
    if want_text:
        check(want_text in err, err)
    if want_rc == 0 and transfer == "write":
        check(sim.flash()[:8064] == with_check_byte(image), "FLASH differs")
    if want_rc == 0 and transfer == "read":
        with open(out_rom, "rb") as f:
            check(f.read() == with_check_byte(image), "read image differs")
    if want_restarts:
        # The user is asked to reset the panel again at every restart.
        check(err.count("Необходимо выполнить аппаратный") == 1 + want_restarts, err)


CASES = {
    "write": case_write,
    "read": case_read,
    "read_id": case_read_id,
    "hangup_handshake": case_hangup_handshake,
    "resync_after_cut": case_resync_after_cut,
    "port_names": case_port_names,
    "write_dcf": case_write_dcf,
    "legacy_write_read": case_legacy_write_read,
    "legacy_restarts": case_legacy_restarts,
    "texts": case_texts,
    "verify": case_verify,
    "verify_legacy": lambda a: case_verify(a, legacy=True),
    "port_refused": case_port_refused,
    "port_exclusive": case_port_exclusive,
}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True)
    p.add_argument("--sim", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--examples", default="")
    p.add_argument("case")
    a = p.parse_args()
    os.makedirs(a.work, exist_ok=True)
    if a.case in CASES:
        return CASES[a.case](a) or 0
    elif a.case in CANCELS:
        case_cancel(a, a.case)
    elif a.case in FAULTS:
        case_fault(a, a.case)
    else:
        print(f"unknown case {a.case}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as e:
        print(f"FAILED: {e}", file=sys.stderr)
        sys.exit(1)
    finally:
        for child in CHILDREN:
            if child.poll() is None:
                child.kill()
                child.wait()
