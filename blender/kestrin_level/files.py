"""The files an export writes: OBJ text, 24-bit BMP bytes, and the writing of
them all only when everything is ready, each only when its bytes change."""
import os
import struct

from .project_file import f32


def number(value):
    """The shortest text that reads back as the same float32."""
    value = f32(value)
    text = "%.6g" % value
    if f32(float(text)) != value:
        text = "%.9g" % value
    return text


def obj_text(name, triangles):
    """An OBJ file of `triangles`: each three corners of (position, uv,
    normal), in the level's axes; one v, vt and vn line per corner."""
    lines = ["# written by the Kestrin level add-on", "o " + name]
    positions, uvs, normals, faces = [], [], [], []
    index = 1
    for triangle in triangles:
        for position, uv, normal in triangle:
            positions.append("v %s %s %s" % tuple(number(c) for c in position))
            uvs.append("vt %s %s" % tuple(number(c) for c in uv))
            normals.append("vn %s %s %s" % tuple(number(c) for c in normal))
        faces.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (index, index, index, index + 1, index + 1, index + 1,
                                                     index + 2, index + 2, index + 2))
        index += 3
    return ("\n".join(lines + positions + uvs + normals + ["s off"] + faces) + "\n").encode("ascii")


def bmp_bytes(width, height, rgb_rows):
    """A 24-bit bottom-up BMP with the 40-byte header. `rgb_rows` holds the
    rows bottom first, each width x (red, green, blue) bytes."""
    stride = (width * 3 + 3) // 4 * 4
    out = bytearray(b"BM")
    out += struct.pack("<IHHI", 54 + stride * height, 0, 0, 54)
    out += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0)
    pad = bytes(stride - width * 3)
    for row in rgb_rows:
        bgr = bytearray(row)
        bgr[0::3], bgr[2::3] = row[2::3], row[0::3]
        out += bgr + pad
    return bytes(out)


def is_kesgen_bmp(data):
    """A BMP that kesgen reads as it is: 24 bits, uncompressed."""
    if len(data) < 54 or data[:2] != b"BM":
        return False
    (header,) = struct.unpack_from("<I", data, 14)
    if header not in (40, 52, 56, 108, 124):
        return False
    bits, compression = struct.unpack_from("<HI", data, 28)
    return bits == 24 and compression == 0


def is_png(data):
    return data[:8] == b"\x89PNG\r\n\x1a\n"


def write_all(files):
    """Writes `files` (path -> bytes): first every changed one beside its
    target under a temporary name, then all renamed over their targets. A
    file whose bytes are already there is not touched, so its time stays and
    make, `kesgen-cli generate --depfile` and `kesgen-cli watch` see no
    change. Returns the paths written. On a failure nothing is renamed and
    the temporary files are removed."""
    changed = []
    for path, data in files.items():
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        changed.append(path)
    temporary = {}
    try:
        for path in changed:
            folder, name = os.path.split(path)
            temp = os.path.join(folder, ".%s.%d.kestrin-tmp" % (name, os.getpid()))
            with open(temp, "wb") as f:
                f.write(files[path])
                f.flush()
                os.fsync(f.fileno())
            temporary[path] = temp
    except OSError:
        for temp in temporary.values():
            try:
                os.remove(temp)
            except OSError:
                pass
        raise
    for path in changed:
        os.replace(temporary[path], path)
    return changed
