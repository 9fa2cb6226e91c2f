#!/usr/bin/env python3
"""Packs a folder of the game's assets into one file that the page's
loader fetches and puts into the game's file system itself (loader.js):
the art, which the loader decodes while the wasm is still on its way, and
the sounds, fetched after the title is drawn so that it waits for none of
them.

    python3 platform/web/page/pack.py assets/art /assets/art .svg,.json build-web/gridlock-art.data
    python3 platform/web/page/pack.py assets/audio /assets/audio .ogg,.wav build-web/gridlock-sound.data

The file is one line of JSON, the list of {"path", "size"} in the page's
file system, then the files' bytes one after another in that order:
smallest first (of the sounds the music is the largest and the last
needed), then by name, so that the same folder gives the same bytes."""
import json
import os
import sys


def main():
    if len(sys.argv) != 5:
        print("usage: pack.py FOLDER MOUNT KINDS OUT_FILE  (KINDS: endings, comma-separated)", file=sys.stderr)
        return 2
    folder, mount, kinds, out = sys.argv[1], sys.argv[2].rstrip("/"), tuple(sys.argv[3].split(",")), sys.argv[4]
    names = [n for n in os.listdir(folder) if n.endswith(kinds) and os.path.isfile(os.path.join(folder, n))]
    if not names:
        print("pack: no %s in %s" % (" or ".join(kinds), folder), file=sys.stderr)
        return 1
    names.sort(key=lambda n: (os.path.getsize(os.path.join(folder, n)), n))
    blobs = []
    for n in names:
        with open(os.path.join(folder, n), "rb") as f:
            blobs.append(f.read())
    index = [{"path": mount + "/" + n, "size": len(b)} for n, b in zip(names, blobs)]
    with open(out, "wb") as f:
        f.write(json.dumps(index, separators=(",", ":")).encode() + b"\n")
        for b in blobs:
            f.write(b)
    return 0


if __name__ == "__main__":
    sys.exit(main())
