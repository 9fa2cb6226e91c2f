#!/usr/bin/env python3
"""Packs the game's sounds into one file that the page fetches after its
title is drawn (loader.js), so that the title waits for none of them:

    python3 platform/web/page/sound_pack.py assets/audio build-web/gridlock-sound.data

The file is one line of JSON, the list of {"path", "size"} in the page's
file system, then the files' bytes one after another in that order. The
effects come first (the music is the largest and the last needed)."""
import json
import os
import sys

MOUNT = "/assets/audio"
KINDS = (".ogg", ".wav")


def main():
    if len(sys.argv) != 3:
        print("usage: sound_pack.py AUDIO_FOLDER OUT_FILE", file=sys.stderr)
        return 2
    folder, out = sys.argv[1], sys.argv[2]
    names = [n for n in os.listdir(folder) if n.endswith(KINDS) and os.path.isfile(os.path.join(folder, n))]
    if not names:
        print("sound_pack: no .ogg or .wav in %s" % folder, file=sys.stderr)
        return 1
    # Smallest first, then by name: the same folder gives the same bytes.
    names.sort(key=lambda n: (os.path.getsize(os.path.join(folder, n)), n))
    blobs = []
    for n in names:
        with open(os.path.join(folder, n), "rb") as f:
            blobs.append(f.read())
    index = [{"path": MOUNT + "/" + n, "size": len(b)} for n, b in zip(names, blobs)]
    with open(out, "wb") as f:
        f.write(json.dumps(index, separators=(",", ":")).encode() + b"\n")
        for b in blobs:
            f.write(b)
    return 0


if __name__ == "__main__":
    sys.exit(main())
