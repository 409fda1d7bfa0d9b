"""The level project file (.kgp): read and written byte for byte as kesgen
writes it, and the number texts written as its editor writes them."""
import re
import struct

HEADER = b"KESGENPROJ"
TEXT_FIELD = 250
TEXT_CAPACITY = 249
LAYER_RECORD = 560
TARGET_RECORD = 16
CAPACITY = 32

KINDS = ["STATIC", "MOVING", "VIBRATING", "TRIGGER", "ANIMATED", "ANIMATED_TRIGGER"]
TARGET_KINDS = ["GOAL", "BRAKE"]


class ProjectError(Exception):
    pass


def cap_text(text):
    """At most 249 bytes of UTF-8, never cut inside a character."""
    data = text.encode("utf-8")
    if len(data) <= TEXT_CAPACITY:
        return data
    cut = TEXT_CAPACITY
    while cut > 0 and (data[cut] & 0xC0) == 0x80:
        cut -= 1
    return data[:cut]


def text_field(text):
    data = cap_text(text)
    return data + bytes(TEXT_FIELD - len(data))


def read_text(data):
    end = data.find(b"\0")
    return (data if end < 0 else data[:end]).decode("utf-8", errors="replace")


def f32(value):
    """The float32 nearest `value`, as a Python float."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def shortest(value):
    """The shortest decimal text that reads back as the same float32."""
    value = f32(value)
    if value == 0:
        return "-0" if str(value).startswith("-") else "0"
    for digits in range(1, 10):
        text = "%.*g" % (digits, value)
        if f32(float(text)) == value:
            return text
    return repr(value)


def fixed(value, decimals):
    """printf "%.4f" (or "%.1f"), as the editor writes a number, when that
    text reads back as the same float32; else the shortest text that does."""
    text = "%.*f" % (decimals, value)
    return text if f32(float(text)) == f32(value) else shortest(value)


def leading_numbers(text, count):
    """The numbers of a settings text, as kesgen reads them: separated by
    commas, 0 for each that doesn't parse."""
    values = []
    for part in (text.split(",") + [""] * count)[:count]:
        match = re.match(r"\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", part)
        values.append(float(match.group(0)) if match else 0.0)
    return values


class Layer:
    def __init__(self):
        self.obj_path = ""
        self.bmp_path = ""
        self.speed = [0.0, 0.0, 0.0]
        self.vibration = [0.0, 0.0, 0.0]
        self.trigger_area = [0.0] * 6  # typed order: x1, x2, y1, y2, z1, z2
        self.kind = 0
        self.frames = 0
        self.draw = 0
        self.collision = 0


class Project:
    def __init__(self):
        self.title = "Level"
        self.author = "You"
        self.version_major = 1
        self.version_minor = 0
        self.frames_lr = 0.0
        self.start_position = "0.0000,0.0000,0.0000,0.0,0.0,0.0"
        self.background_color = "0.0000,0.0000,0.0000"
        self.layers = []
        self.targets = []  # (x, y, z, kind)


# The trigger area is typed x1,x2,y1,y2,z1,z2 and stored x1,y2,z2,x2,y1,z1.
STORED_FROM_TYPED = [0, 3, 5, 1, 2, 4]  # stored element i holds typed value STORED_FROM_TYPED[i]


def encode(project):
    if len(project.layers) > CAPACITY:
        raise ProjectError("a level holds at most 32 layers, this one has %d" % len(project.layers))
    if len(project.targets) > CAPACITY:
        raise ProjectError("a level holds at most 32 targets, this one has %d" % len(project.targets))
    out = bytearray(HEADER)
    out += text_field(project.title) + text_field(project.author)
    out += struct.pack("<iif", project.version_major, project.version_minor, project.frames_lr)
    out += text_field(project.start_position) + text_field(project.background_color)
    out += struct.pack("<i", len(project.layers))
    for layer in project.layers:
        record = bytearray(text_field(layer.obj_path) + text_field(layer.bmp_path))
        record += struct.pack("<3f", *layer.speed) + struct.pack("<3f", *layer.vibration)
        record += struct.pack("<6f", *[layer.trigger_area[t] for t in STORED_FROM_TYPED])
        record += struct.pack("<iiBB", layer.kind, layer.frames, layer.draw, layer.collision) + bytes(2)
        assert len(record) == LAYER_RECORD
        out += record
    out += struct.pack("<i", len(project.targets))
    for x, y, z, kind in project.targets:
        out += struct.pack("<fffi", x, y, z, kind)
    return bytes(out)


def decode(data, name="project"):
    if data[:10] != HEADER:
        raise ProjectError("'%s' is no kesgen project (it doesn't begin with KESGENPROJ)" % name)

    def need(size):
        if len(data) < size:
            raise ProjectError("'%s' ends after %d bytes, but its contents need %d" % (name, len(data), size))

    need(1026)
    p = Project()
    p.title = read_text(data[10:260])
    p.author = read_text(data[260:510])
    p.version_major, p.version_minor, p.frames_lr = struct.unpack_from("<iif", data, 510)
    p.start_position = read_text(data[522:772])
    p.background_color = read_text(data[772:1022])
    (count,) = struct.unpack_from("<i", data, 1022)
    if not 0 <= count <= CAPACITY:
        raise ProjectError("'%s': layer count %d is not between 0 and 32" % (name, count))
    at = 1026
    need(at + count * LAYER_RECORD + 4)
    for _ in range(count):
        r = data[at:at + LAYER_RECORD]
        layer = Layer()
        layer.obj_path = read_text(r[0:250])
        layer.bmp_path = read_text(r[250:500])
        layer.speed = list(struct.unpack_from("<3f", r, 500))
        layer.vibration = list(struct.unpack_from("<3f", r, 512))
        stored = struct.unpack_from("<6f", r, 524)
        typed = [0.0] * 6
        for i, t in enumerate(STORED_FROM_TYPED):
            typed[t] = stored[i]
        layer.trigger_area = typed
        layer.kind, layer.frames, layer.draw, layer.collision = struct.unpack_from("<iiBB", r, 548)
        p.layers.append(layer)
        at += LAYER_RECORD
    (count,) = struct.unpack_from("<i", data, at)
    at += 4
    if not 0 <= count <= CAPACITY:
        raise ProjectError("'%s': target count %d is not between 0 and 32" % (name, count))
    need(at + count * TARGET_RECORD)
    for _ in range(count):
        p.targets.append(struct.unpack_from("<fffi", data, at))
        at += TARGET_RECORD
    return p


def frame_mesh_path(obj_path, frame_count, frame):
    """The file of frame `frame` (from 1) of an animation of `frame_count`
    frames whose project names `obj_path`: "wave.obj" gives "wave_000003.obj"."""
    if frame_count == 1:
        return obj_path
    base = obj_path if len(obj_path) < 4 else obj_path[:-4]
    return "%s_%06d.obj" % (base, frame)
