#!/usr/bin/env python3
"""Serves the browser build (build/web) on this machine, with the headers the game needs.

    web/serve.py [--port N] [--root DIR] [--extra DIR]

The game runs worker threads, which browsers allow only on a cross-origin isolated page: every
answer carries Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy. --extra DIR serves the
files of DIR under /extra/ as well (the browser test's replay scripts). Prints the address, then one
line per request that failed.
"""
import argparse
import http.server
import os
import sys
from functools import partial

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".mjs": "text/javascript",
         ".data": "application/octet-stream", ".json": "application/json", ".html": "text/html",
         ".replay": "text/plain; charset=utf-8"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extra = None

    def translate_path(self, path):
        # /extra/... comes from the extra folder; everything else from the build. The base class
        # drops "..", so a request cannot leave either folder.
        if self.extra and path.startswith("/extra/"):
            rel = super().translate_path(path[len("/extra"):])
            return os.path.join(self.extra, os.path.relpath(rel, self.directory))
        return super().translate_path(path)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if len(args) > 1 and str(args[1]).startswith(("4", "5")):
            sys.stderr.write("serve: %s\n" % (fmt % args))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "web"))
    ap.add_argument("--extra", default=None)
    a = ap.parse_args()
    root = os.path.realpath(a.root)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit("serve: %s has no index.html: run tools/web build first" % root)
    Handler.extra = os.path.realpath(a.extra) if a.extra else None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), partial(Handler, directory=root))
    print("Last Train: http://127.0.0.1:%d/  (serving %s; Ctrl+C stops)" % (server.server_address[1], root), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
