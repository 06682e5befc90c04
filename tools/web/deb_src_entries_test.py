#!/usr/bin/env python3
"""deb_src_entries: source entries follow the machine's own Debian mirrors and nothing else."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import deb_src_entries  # noqa: E402

FILES = {
    "etc/os-release": 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\n',
    "etc/apt/sources.list": (
        "# deb http://old.example/debian bookworm main\n"
        "deb [arch=amd64 signed-by=/k/mirror.gpg] http://mirror.example/debian bookworm main contrib\n"
        "deb http://mirror.example/debian-security bookworm-security main\n"),
    "etc/apt/sources.list.d/debian.sources": (
        "Types: deb\nURIs: http://snap.example/debian\nSuites: bookworm bookworm-updates\n"
        "Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n"
        "Types: deb\nURIs: http://off.example/debian\nSuites: bookworm\nComponents: main\n"
        "Enabled: no\n"),
    # A vendor's repository has no Debian sources to fetch.
    "etc/apt/sources.list.d/nodesource.sources": (
        "Types: deb\nURIs: http://vendor.example/node_20.x\nSuites: nodistro\nComponents: main\n"),
    "etc/apt/sources.list.d/cloud.list": "deb http://vendor.example/apt cloud-sdk-bookworm main\n",
    "etc/apt/sources.list.d/disabled.list.off": "deb http://gone.example/debian bookworm main\n",
}


class DebSrcEntries(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        for name, text in FILES.items():
            path = os.path.join(self.dir.name, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

    def tearDown(self):
        self.dir.cleanup()

    def test_copies_each_debian_entry_with_its_keyring(self):
        self.assertEqual(deb_src_entries.entries(self.dir.name), [
            "Types: deb-src\nURIs: http://mirror.example/debian\nSuites: bookworm\n"
            "Components: main contrib\nSigned-By: /k/mirror.gpg",
            "Types: deb-src\nURIs: http://mirror.example/debian-security\nSuites: bookworm-security\n"
            "Components: main",
            "Types: deb-src\nURIs: http://snap.example/debian\nSuites: bookworm bookworm-updates\n"
            "Components: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg",
        ])

    def test_no_release_name_is_an_error(self):
        with open(os.path.join(self.dir.name, "etc/os-release"), "w", encoding="utf-8") as f:
            f.write("NAME=Debian\n")
        with self.assertRaises(ValueError):
            deb_src_entries.entries(self.dir.name)


if __name__ == "__main__":
    unittest.main()
