#!/usr/bin/env python3
"""The installer and uninstaller, run as a user runs them, each test in a Wine prefix of its
own (a copy of one freshly booted prefix) with its own wineserver and virtual mouse.

    test_installer.py make-template        boot the prefix the tests copy
    test_installer.py InstallerTest.test_x one test (unittest names)

The build passes, in the environment: VESPERA_SETUP, VESPERA_STAGE (the packed files),
VESPERA_PROBE (installer_probe.exe), VESPERA_VMOUSE_EXE, VESPERA_VERSION and
VESPERA_INSTALLER_WORK (a folder for the prefixes).
"""
import getpass
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SETUP = os.environ.get("VESPERA_SETUP", "")
STAGE = os.environ.get("VESPERA_STAGE", "")
PROBE = os.environ.get("VESPERA_PROBE", "")
VMOUSE = os.environ.get("VESPERA_VMOUSE_EXE", "")
VERSION = os.environ.get("VESPERA_VERSION", "")
WORK = os.environ.get("VESPERA_INSTALLER_WORK", "")
TEMPLATE = os.path.join(WORK, "template")

PRODUCT = "VESPERA CONTROL"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
RUN_VALUE = "VESPERA CONTROL HID"
APPS_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VesperaControl"
CONFIG_TITLE = "KALDOREX | VESPERA CONTROL 2.2|"
SERVICE_TITLE = "KALDOREX_Hid"
TRAY_TITLE = "KALDOREX_TrayIcon"

EXIT_PROGRAMS_STILL_RUNNING = 3
EXIT_FOLDER_NOT_WRITABLE = 4
EXIT_SETUP_ALREADY_RUNNING = 5


def wine_environment(prefix):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=")
    return env


def wait_until(condition, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out after %g s waiting for %s" % (seconds, what))


def make_template():
    """A freshly booted prefix; the tests copy it rather than boot one each (12 s)."""
    if os.path.exists(TEMPLATE):
        shutil.rmtree(TEMPLATE)
    os.makedirs(WORK, exist_ok=True)
    env = wine_environment(TEMPLATE)
    subprocess.run(["wineboot", "-i"], env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, check=True)


def folder_digest(folder):
    """Every file below the folder, by relative path, with its SHA-256."""
    digest = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                digest[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return digest


class WinePrefix:
    """A copy of the template prefix with its own wineserver; removed on close."""

    def __init__(self, name):
        self.path = os.path.join(WORK, name)
        if os.path.exists(self.path):
            self.kill()
            shutil.rmtree(self.path)
        # The Windows folder is linked, not copied (nothing here writes to it); the
        # registry and the users' folders are copied.
        subprocess.run(["cp", "-al", TEMPLATE, self.path], check=True)
        for name in os.listdir(self.path):
            if name.endswith(".reg"):
                copy = os.path.join(self.path, name)
                shutil.copyfile(copy, copy + ".tmp")
                os.replace(copy + ".tmp", copy)
        for sub in ("drive_c/users", "drive_c/ProgramData"):
            shutil.rmtree(os.path.join(self.path, sub))
            shutil.copytree(os.path.join(TEMPLATE, sub), os.path.join(self.path, sub), symlinks=True)
        self.env = wine_environment(self.path)
        self.processes = []
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        self.run("cmd.exe", "/c", "exit")  # Wine's own background processes start now
        user = getpass.getuser()
        self.profile = os.path.join(self.path, "drive_c", "users", user)
        self.install_folder = os.path.join(self.profile, "AppData", "Local", "Programs", PRODUCT)
        self.data_folder = os.path.join(self.profile, "AppData", "Roaming", "KALDOREX", "VESPERA CONTROL 2.2")
        self.shortcut = os.path.join(self.profile, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                                     "Programs", PRODUCT + ".lnk")

    def kill(self):
        subprocess.run(["wineserver", "-k"], env=wine_environment(self.path), stderr=subprocess.DEVNULL)

    def close(self):
        self.kill()
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(self.path, ignore_errors=True)

    def windows_path(self, path):
        relative = os.path.relpath(os.path.abspath(path), os.path.join(self.path, "drive_c"))
        if relative.startswith(".."):
            return "Z:" + os.path.abspath(path).replace("/", "\\")
        return "C:\\" + relative.replace("/", "\\")

    def linux_path(self, path):
        assert path[1:3] == ":\\", path
        return os.path.join(self.path, "drive_c", *path[3:].split("\\"))

    # Output goes to files, never pipes: Wine's background processes (explorer, services)
    # inherit the handles of the program that started them and would hold a pipe open.
    def run(self, *args, timeout=120):
        with tempfile.TemporaryFile("w+") as output:
            process = subprocess.run(["wine"] + list(args), env=self.env, timeout=timeout, stdin=subprocess.DEVNULL,
                                     stdout=output, stderr=subprocess.DEVNULL)
            output.seek(0)
            return subprocess.CompletedProcess(process.args, process.returncode, output.read(), "")

    def start(self, *args):
        """Starts a program and leaves it running; returns the file its output goes to."""
        output = tempfile.NamedTemporaryFile("w+", dir=self.path, delete=False)
        process = subprocess.Popen(["wine"] + list(args), env=self.env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process, output.name

    def probe(self, *args, timeout=60):
        return self.run(PROBE, *args, timeout=timeout)

    def has_window(self, title, seconds=30):
        return self.probe("window", title, str(seconds)).returncode == 0

    def has_no_window(self, title, seconds=30):
        return self.probe("no-window", title, str(seconds)).returncode == 0

    def registry_value(self, key, value):
        result = self.run("reg", "query", key, "/v", value)
        if result.returncode != 0:
            return None
        for line in result.stdout.splitlines():
            parts = line.strip().split("    ")
            if len(parts) >= 3 and parts[0] == value:
                return parts[2]
        return None

    def serve_mouse(self):
        """`vmouse serve` in this prefix; the programs started afterwards reach it."""
        port_file = os.path.join(self.path, "drive_c", "vmouse.port")
        self.start(VMOUSE, "serve", "--port-file", self.windows_path(port_file))
        port = wait_until(lambda: os.path.exists(port_file) and open(port_file).read().strip(), 30, "vmouse serve")
        self.env["VESPERA_VMOUSE"] = "127.0.0.1:" + port

    def mouse_state(self):
        result = self.run(VMOUSE, "ctl", "state", "--json")
        return json.loads(result.stdout) if result.returncode == 0 else None

    def mouse_greeted(self):
        """The service's greeting ends by asking the mouse for its notices."""
        state = self.mouse_state()
        return state is not None and state["events"]["mask"] != 0

    def install(self, *options):
        return self.run(self.windows_path(SETUP), "/S", *options)

    def uninstall(self, *options):
        return self.run(os.path.join(self.install_folder, "Uninstall.exe"), "/S", *options)


class InstallerTest(unittest.TestCase):
    def setUp(self):
        self.prefix = WinePrefix(self.id().split(".")[-1])
        self.addCleanup(self.prefix.close)

    def assertInstalledAsPacked(self):
        installed = folder_digest(self.prefix.install_folder)
        self.assertIn("Uninstall.exe", installed)
        del installed["Uninstall.exe"]
        self.assertEqual(folder_digest(STAGE), installed)

    def assertNothingOfOursLeft(self):
        self.assertFalse(os.path.exists(self.prefix.install_folder))
        self.assertFalse(os.path.exists(self.prefix.shortcut))
        self.assertIsNone(self.prefix.registry_value(RUN_KEY, RUN_VALUE))
        self.assertIsNone(self.prefix.registry_value(APPS_KEY, "DisplayName"))

    def write_user_data(self):
        """A profile and a macro file of the user's, as the programs keep them."""
        os.makedirs(os.path.join(self.prefix.data_folder, "Macros", "Games"), exist_ok=True)
        with open(os.path.join(self.prefix.data_folder, "Macros", "Games", "Reload.mcr"), "wb") as f:
            f.write(b"\xff\xfe" + "[General]\r\nName=Reload\r\n".encode("utf-16-le"))
        os.makedirs(os.path.join(self.prefix.data_folder, "Profiles"), exist_ok=True)
        with open(os.path.join(self.prefix.data_folder, "Profiles", "Mine.prf"), "wb") as f:
            f.write(b"\xff\xfe" + "[NAME]\r\nPROFILE_NAME=Mine\r\n".encode("utf-16-le"))

    def user_data(self):
        data = {}
        for folder in ("Macros", "Profiles"):
            for path, digest in folder_digest(os.path.join(self.prefix.data_folder, folder)).items():
                data[os.path.join(folder, path)] = digest
        return data

    def settled_user_data(self):
        """The profiles and macros once the programs have stopped writing them (the
        configuration program saves what it reads from the mouse)."""
        previous = None
        settled = 0
        end = time.monotonic() + 60
        while settled < 4 and time.monotonic() < end:
            time.sleep(0.5)
            current = self.user_data()
            settled = settled + 1 if current == previous else 0
            previous = current
        return previous

    def test_silent_install_places_files_shortcut_logon_entry_and_apps_entry(self):
        result = self.prefix.install("/NOSTART")
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertInstalledAsPacked()

        folder = self.prefix.windows_path(self.prefix.install_folder)
        link = self.prefix.probe("link", self.prefix.windows_path(self.prefix.shortcut))
        self.assertEqual(0, link.returncode)
        self.assertEqual([folder + "\\VesperaControl.exe", folder], link.stdout.splitlines())

        self.assertEqual('"%s\\VesperaControl HID.exe"' % folder, self.prefix.registry_value(RUN_KEY, RUN_VALUE))
        expected = {
            "DisplayName": PRODUCT,
            "DisplayVersion": VERSION,
            "Publisher": "KALDOREX",
            "DisplayIcon": folder + "\\VesperaControl.exe,0",
            "InstallLocation": folder,
            "UninstallString": '"%s\\Uninstall.exe"' % folder,
            "QuietUninstallString": '"%s\\Uninstall.exe" /S' % folder,
        }
        for value, text in expected.items():
            self.assertEqual(text, self.prefix.registry_value(APPS_KEY, value), value)
        size_kb = int(self.prefix.registry_value(APPS_KEY, "EstimatedSize"), 16)
        self.assertGreater(size_kb * 1024, sum(os.path.getsize(os.path.join(r, n))
                                               for r, _, ns in os.walk(STAGE) for n in ns) - 1024)
        self.assertFalse(self.prefix.has_window(SERVICE_TITLE, 1), "/NOSTART started the service")

    def test_one_version_in_installer_programs_and_skin(self):
        self.assertEqual(0, self.prefix.install("/NOSTART").returncode)
        folder = self.prefix.install_folder
        for program in ("VesperaControl.exe", "VesperaControl HID.exe", "VesperaControlTrayIcon.exe"):
            version = self.prefix.probe("version", self.prefix.windows_path(os.path.join(folder, program)))
            self.assertEqual(VERSION, version.stdout.strip(), program)
        self.assertEqual(VERSION, self.prefix.probe("version", self.prefix.windows_path(SETUP)).stdout.strip())
        with open(os.path.join(folder, "Skins.xml"), encoding="utf-8") as f:
            self.assertIn("<SW_VERSION>%s</SW_VERSION>" % VERSION, f.read())

    def test_logon_entry_starts_service_which_starts_tray_and_greets_mouse(self):
        self.assertEqual(0, self.prefix.install("/NOSTART").returncode)
        self.prefix.serve_mouse()
        command = self.prefix.registry_value(RUN_KEY, RUN_VALUE)
        self.assertTrue(command.startswith('"') and command.endswith('"'), command)
        self.prefix.start(command[1:-1])
        self.assertTrue(self.prefix.has_window(SERVICE_TITLE))
        self.assertTrue(self.prefix.has_window(TRAY_TITLE))
        wait_until(self.prefix.mouse_greeted, 30, "the service's greeting")

    def test_install_over_running_suite_ends_programs_keeps_data_and_starts_service(self):
        self.prefix.serve_mouse()
        self.assertEqual(0, self.prefix.install().returncode)  # starts the service at the end
        self.assertTrue(self.prefix.has_window(SERVICE_TITLE))
        self.assertTrue(self.prefix.has_window(TRAY_TITLE))
        # The configuration program greets the mouse and shows its firmware tip (the shipped
        # updater offers newer firmware): setup's request to close must end it all the same.
        self.prefix.start(os.path.join(self.prefix.install_folder, "VesperaControl.exe"))
        self.assertTrue(self.prefix.has_window(CONFIG_TITLE))
        self.write_user_data()
        wait_until(self.prefix.mouse_greeted, 30, "the first greeting")
        # A damaged installation: one file gone, one spoilt by hand.
        os.remove(os.path.join(self.prefix.install_folder, "Lang", "German", "Strings.xml"))
        with open(os.path.join(self.prefix.install_folder, "Skins.xml"), "wb") as f:
            f.write(b"spoilt")
        data_before = self.settled_user_data()

        self.assertEqual(0, self.prefix.install().returncode)

        self.assertTrue(self.prefix.has_no_window(CONFIG_TITLE, 1), "the configuration program still runs")
        self.assertInstalledAsPacked()
        data_after = self.user_data()
        for path, digest in data_before.items():
            self.assertEqual(digest, data_after.get(path), path)
        self.assertTrue(self.prefix.has_window(SERVICE_TITLE))
        self.assertTrue(self.prefix.has_window(TRAY_TITLE))

    def test_silent_uninstall_ends_programs_and_leaves_only_the_data_folder(self):
        self.prefix.serve_mouse()
        self.assertEqual(0, self.prefix.install().returncode)
        self.assertTrue(self.prefix.has_window(TRAY_TITLE))
        self.write_user_data()
        data_before = folder_digest(self.prefix.data_folder)

        self.assertEqual(0, self.prefix.uninstall().returncode)
        # The silent uninstaller runs on from a copy of itself: wait for the files to go.
        wait_until(lambda: not os.path.exists(self.prefix.install_folder), 60, "the program folder to go")

        self.assertNothingOfOursLeft()
        self.assertTrue(self.prefix.has_no_window(SERVICE_TITLE, 5))
        self.assertTrue(self.prefix.has_no_window(TRAY_TITLE, 5))
        data_after = folder_digest(self.prefix.data_folder)
        for path, digest in data_before.items():
            self.assertEqual(digest, data_after.get(path), path)

    def test_uninstall_refused_by_a_busy_configuration_program_removes_nothing(self):
        self.assertEqual(0, self.prefix.install("/NOSTART").returncode)
        _, output = self.prefix.start(PROBE, "stubborn-config", "120")
        wait_until(lambda: open(output).read().strip() == "ready", 30, "the busy configuration window")
        before = folder_digest(self.prefix.install_folder)

        # _?= (unquoted, hence the probe) keeps the uninstaller in the foreground, so its
        # exit code is its own.
        folder = self.prefix.windows_path(self.prefix.install_folder)
        result = self.prefix.probe("run", '"%s\\Uninstall.exe" /S _?=%s' % (folder, folder))

        self.assertEqual(EXIT_PROGRAMS_STILL_RUNNING, result.returncode)
        self.assertEqual(before, folder_digest(self.prefix.install_folder))
        self.assertTrue(os.path.exists(self.prefix.shortcut))
        self.assertIsNotNone(self.prefix.registry_value(RUN_KEY, RUN_VALUE))
        self.assertIsNotNone(self.prefix.registry_value(APPS_KEY, "DisplayName"))

    def test_second_setup_while_one_runs_ends_at_once(self):
        first, _ = self.prefix.start(self.prefix.windows_path(SETUP))  # shows its welcome page and waits
        self.assertTrue(self.prefix.has_window(PRODUCT + " Setup"))
        result = self.prefix.install("/NOSTART")
        self.assertEqual(EXIT_SETUP_ALREADY_RUNNING, result.returncode)
        self.assertFalse(os.path.exists(self.prefix.install_folder))
        self.assertIsNone(first.poll())

    def test_folder_that_cannot_be_written_ends_setup_before_anything_changes(self):
        # A folder that takes no file whoever runs the tests: the tests may run as the
        # superuser, whom permissions do not stop, but /proc refuses even that user.
        os.symlink("/proc", os.path.join(self.prefix.path, "drive_c", "ReadOnly"))
        result = self.prefix.install("/NOSTART", "/D=C:\\ReadOnly\\Vespera")
        self.assertEqual(EXIT_FOLDER_NOT_WRITABLE, result.returncode)
        self.assertIsNone(self.prefix.registry_value(RUN_KEY, RUN_VALUE))
        self.assertIsNone(self.prefix.registry_value(APPS_KEY, "DisplayName"))
        self.assertFalse(os.path.exists(self.prefix.shortcut))


def ensure_display():
    """An Xvfb display of the test's own when none is given."""
    if os.environ.get("DISPLAY"):
        return None
    number = 500 + os.getpid() % 100  # beyond the numbers tools/wine-run takes (100-499)
    while os.path.exists("/tmp/.X11-unix/X%d" % number):
        number += 1
    xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_until(lambda: os.path.exists("/tmp/.X11-unix/X%d" % number), 10, "Xvfb")
    os.environ["DISPLAY"] = ":%d" % number
    return xvfb


if __name__ == "__main__":
    display = ensure_display()
    if display is not None:
        import atexit
        atexit.register(display.terminate)
    if len(sys.argv) > 1 and sys.argv[1] == "make-template":
        make_template()
        sys.exit(0)
    unittest.main()
