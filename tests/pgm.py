"""Ghostscript's renders read back: a binary PGM (P5) as its width, height and pixels."""


def readpgm(path):
    """The width, the height and the pixels, a byte each, of the PGM at path; comments
    between the header's fields are skipped."""
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            i = data.index(b"\n", i)
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(int(data[i:j]) if len(fields) else data[i:j])
        i = j
    return fields[1], fields[2], data[i + 1:]
