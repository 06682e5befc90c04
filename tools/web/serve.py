#!/usr/bin/python3
"""Serves the web build: right MIME types, gzip for clients that take it, content etags (an
unchanged file is revalidated, not sent again), and a byte count of what was sent (GET /__bytes,
for the benchmark).
usage: serve.py --dir SITE [--port N] [--host ADDR]"""
import argparse
import gzip
import hashlib
import http.server
import os
import socket
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8"}
COMPRESS = {".wasm", ".js", ".html", ".json", ".webmanifest", ".data", ".txt"}


class Site:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.gz = {}
        self.sent = 0
        self.lock = threading.Lock()

    def body(self, path, gzip_ok):
        """(body, gzipped, etag): the etag names the file's content and its encoding."""
        with open(path, "rb") as f:
            raw = f.read()
        ext = os.path.splitext(path)[1]
        zipped = gzip_ok and ext in COMPRESS
        key = (path, os.path.getmtime(path), zipped)
        with self.lock:
            if key not in self.gz:
                body = gzip.compress(raw, 9) if zipped else raw
                tag = '"' + hashlib.sha256(raw).hexdigest()[:20] + ("-gz" if zipped else "") + '"'
                self.gz[key] = (body, tag)
            body, tag = self.gz[key]
        return body, zipped, tag


def handler(site):
    class H(http.server.BaseHTTPRequestHandler):
        # Browsers keep HTTP/1.0 answers out of their cache, so every revalidation came back whole.
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path == "/__bytes":
                body = str(site.sent).encode()
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            if path.endswith("/"):
                path += "index.html"
            full = os.path.realpath(os.path.join(site.root, path.lstrip("/")))
            if not full.startswith(site.root + os.sep) or not os.path.isfile(full):
                self.send_error(404)
                return
            body, zipped, tag = site.body(full, "gzip" in self.headers.get("Accept-Encoding", ""))
            # A revalidation of an unchanged file (the service worker filling its cache right
            # after the page's own first load) gets no body again.
            if tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Cache-Control", "no-cache")
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("ETag", tag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            if zipped:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(body)
            with site.lock:
                site.sent += len(body)

    return H


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--host", default="127.0.0.1")
    a = ap.parse_args()
    server = http.server.ThreadingHTTPServer((a.host, a.port), handler(Site(a.dir)))
    port = server.server_address[1]
    print(f"deskpick web build: http://localhost:{port}/", flush=True)
    if a.host in ("0.0.0.0", "::"):
        try:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.connect(("192.0.2.1", 9))  # picks the outgoing interface; nothing is sent
            print(f"  on this network: http://{s.getsockname()[0]}:{port}/ (installing and offline play need "
                  "https or localhost)", flush=True)
        except OSError:
            pass
    server.serve_forever()


if __name__ == "__main__":
    main()
