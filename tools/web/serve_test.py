#!/usr/bin/python3
"""serve_test.py: the site server on a loopback port answers a revalidation of an unchanged file
with 304 and no body, sends a changed file whole, and keeps gzip and plain copies apart."""
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


class ServeTest(unittest.TestCase):
    def setUp(self):
        self.site = tempfile.TemporaryDirectory()
        with open(os.path.join(self.site.name, "game.js"), "w") as f:
            f.write("let a = 1;\n" * 200)
        self.server = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), "--dir",
                                        self.site.name, "--port", "0"], stdout=subprocess.PIPE)
        line = self.server.stdout.readline().decode()
        self.port = int(line.rsplit(":", 1)[1].strip("/\n"))

    def tearDown(self):
        self.server.kill()
        self.server.wait()
        self.server.stdout.close()
        self.site.cleanup()

    def get(self, conn, headers):
        conn.request("GET", "/game.js", headers=headers)
        r = conn.getresponse()
        return r, r.read()

    def sent(self):
        c = http.client.HTTPConnection("127.0.0.1", self.port)
        c.request("GET", "/__bytes")
        return int(c.getresponse().read())

    def test_revalidation(self):
        # One connection throughout: the answers are HTTP/1.1, which browsers keep in their cache.
        c = http.client.HTTPConnection("127.0.0.1", self.port)
        r, body = self.get(c, {"Accept-Encoding": "gzip"})
        self.assertEqual((r.status, r.version, r.getheader("Content-Encoding")), (200, 11, "gzip"))
        tag = r.getheader("ETag")
        before = self.sent()
        r, body = self.get(c, {"Accept-Encoding": "gzip", "If-None-Match": tag})
        self.assertEqual((r.status, body, r.getheader("ETag")), (304, b"", tag))
        self.assertEqual(self.sent(), before)
        # The plain copy is another representation: the gzip copy's tag does not match it.
        r, body = self.get(c, {"If-None-Match": tag})
        self.assertEqual((r.status, body), (200, b"let a = 1;\n" * 200))
        # A changed file comes whole under a new tag.
        path = os.path.join(self.site.name, "game.js")
        with open(path, "w") as f:
            f.write("let b = 2;\n")
        os.utime(path, (1, 1))
        r, body = self.get(c, {"Accept-Encoding": "gzip", "If-None-Match": tag})
        self.assertEqual(r.status, 200)
        self.assertNotEqual(r.getheader("ETag"), tag)


if __name__ == "__main__":
    unittest.main()
