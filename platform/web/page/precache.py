#!/usr/bin/env python3
"""The last step of the browser build: writes the service worker for the
page's files in a build folder (sw.js, its cache named after their
content), a .gz twin of each for servers that send them compressed, and
prints what the page downloads.

    python3 platform/web/page/precache.py build-web

Run it again after changing a file of the folder by hand (the browser
test does, to serve a new build)."""
import gzip
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Every file of the page, as scripts/build-web lays them out.
FILES = [
    "index.html", "gridlock.js", "gridlock.wasm", "gridlock.data", "gridlock-art.data",
    "gridlock-sound.data",
    "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf",
    "logo.svg", "icon.svg", "icon-180.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png",
    "manifest.webmanifest",
]
# Already compressed: a .gz twin would only be larger.
STORED = (".png", "gridlock-sound.data")


def write_gz(path):
    with open(path, "rb") as f:
        data = f.read()
    # mtime=0: the same file makes the same .gz.
    with open(path + ".gz", "wb") as out:
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as z:
            z.write(data)


def main():
    if len(sys.argv) != 2:
        print("usage: precache.py BUILD_FOLDER", file=sys.stderr)
        return 2
    site = sys.argv[1]
    # The catalogues the build compiled, each a file of the page.
    locale = os.path.join(site, "locale")
    if os.path.isdir(locale):
        FILES.extend(sorted("locale/" + n for n in os.listdir(locale) if n.endswith(".mo")))
    missing = [f for f in FILES if not os.path.isfile(os.path.join(site, f))]
    if missing:
        print("precache: %s lacks %s" % (site, ", ".join(missing)), file=sys.stderr)
        return 1
    build = hashlib.sha256()
    for name in FILES:
        with open(os.path.join(site, name), "rb") as f:
            build.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("'@GRIDLOCK_BUILD@'", json.dumps(build.hexdigest()[:16]))
    worker = worker.replace("@GRIDLOCK_FILES@", json.dumps(FILES))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    total = total_gz = 0
    parts = {}
    for name in FILES + ["sw.js"]:
        path = os.path.join(site, name)
        size = gz = os.path.getsize(path)
        if not name.endswith(STORED):
            write_gz(path)
            gz = os.path.getsize(path + ".gz")
        total += size
        total_gz += gz
        part = "fonts" if name.startswith("fonts/") else "locale" if name.startswith("locale/") else {"gridlock.wasm": "wasm", "gridlock.js": "js",
                                                          "gridlock.data": "assets", "gridlock-art.data": "assets",
                                                          "gridlock-sound.data": "sounds"}.get(name)
        if part:
            parts[part] = parts.get(part, 0) + gz
    print("build-web: build %s; the page downloads %d KiB, %d KiB compressed (%s KiB compressed)" % (
        build.hexdigest()[:16], total // 1024, total_gz // 1024,
        ", ".join("%s %d" % (k, parts[k] // 1024) for k in ("wasm", "js", "assets", "fonts", "sounds", "locale") if k in parts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
