"""Reads a WAV log of kestrova-log as a user's Python does (soundfile and numpy), and prints it
as lines: "rate;EXACT RATE", "columns;TITLE;...", then "SECONDS;VALUE;..." per scan and
"gap;N;FIRST" per run of lost scans. The exact rate comes from the log's own chunk."""
import sys

import numpy as np
import soundfile


def kestrova_chunk(path):
    """The text of the log's own chunk "kstr", before the data."""
    with open(path, "rb") as f:
        f.seek(12)  # RIFF or RF64, size, WAVE
        while True:
            head = f.read(8)
            if len(head) < 8:
                return None
            chunk, size = head[:4], int.from_bytes(head[4:], "little")
            if chunk == b"kstr":
                return f.read(size).rstrip(b"\0").decode("utf-8")
            f.seek(size + (size & 1), 1)


def main(path):
    lines = kestrova_chunk(path).split("\r\n")
    rate = float(lines[3].split(";")[1])
    data, header_rate = soundfile.read(path, dtype="float32", always_2d=True)
    print(f"rate;{rate!r};{header_rate}")
    print("columns;" + ";".join(lines[4].split(";")[1:]))
    lost = np.isnan(data).all(axis=1)
    frame = 0
    while frame < len(data):
        if lost[frame]:
            first = frame
            while frame < len(data) and lost[frame]:
                frame += 1
            print(f"gap;{frame - first};{first}")
            continue
        print(";".join([repr(frame / rate)] + [repr(float(v)) for v in data[frame]]))
        frame += 1


if __name__ == "__main__":
    main(sys.argv[1])
