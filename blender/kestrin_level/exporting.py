"""From the scene to the project, its meshes and its textures."""
import math
import os
import re
import shutil
import subprocess

import bpy

from . import files
from .project_file import KINDS, TARGET_KINDS, Layer, Project, ProjectError, encode, f32, fixed, frame_mesh_path

FRAMES_PER_SECOND = 25


class ExportError(Exception):
    pass


def level_point(v):
    """Blender's (x, y, z) is the level's (x, z, -y)."""
    return (v[0], v[2], -v[1])


def safe_name(name):
    return re.sub(r"[^A-Za-z0-9_.-]+", "_", name).strip("._") or "object"


def start_text(obj):
    """The start position text: the place, then the turns about the level's
    x, y and z axes in degrees: Blender's turns about x, z and -y."""
    x, y, z = level_point(obj.matrix_world.translation)
    euler = obj.matrix_world.to_euler("XYZ")
    turns = (math.degrees(euler.x), math.degrees(euler.z), -math.degrees(euler.y))
    turns = tuple(0.0 if abs(t) < 5e-7 else t for t in turns)
    return ",".join([fixed(x, 4), fixed(y, 4), fixed(z, 4)] + [angle_text(t) for t in turns])


def angle_text(degrees):
    """ "%.1f" as the editor writes a turn, when that is within a
    millionth of a degree; else the shortest text of the float32."""
    text = "%.1f" % degrees
    return text if abs(float(text) - degrees) < 1e-4 else fixed(degrees, 4)


def corner_triangles(mesh, matrix):
    """The triangles of `mesh` in the level's axes: three corners of
    (position, uv, normal) each, in polygon order."""
    identity = matrix is None
    normal_matrix = None if identity else matrix.to_3x3().inverted_safe().transposed()
    mesh.calc_normals_split()
    mesh.calc_loop_triangles()
    # Taken after the calculations above, which may move the mesh's layers.
    uv_layer = mesh.uv_layers.active or (mesh.uv_layers[0] if len(mesh.uv_layers) else None)
    by_polygon = {}
    for tri in mesh.loop_triangles:
        by_polygon.setdefault(tri.polygon_index, []).append(tri.loops[:])
    triangles = []
    vertices = mesh.vertices
    loops = mesh.loops
    for polygon in mesh.polygons:
        if polygon.loop_total == 3:
            groups = [list(polygon.loop_indices)]
        else:
            groups = by_polygon.get(polygon.index, [])
        for group in groups:
            corners = []
            for li in group:
                loop = loops[li]
                co = vertices[loop.vertex_index].co
                normal = loop.normal
                if not identity:
                    co = matrix @ co
                    normal = (normal_matrix @ normal).normalized()
                uv = uv_layer.data[li].uv if uv_layer is not None else (0.0, 0.0)
                corners.append((level_point(co), (uv[0], uv[1]), level_point(normal)))
            triangles.append(corners)
    return triangles


def world_matrix(obj):
    m = obj.matrix_world
    is_identity = all(m[r][c] == (1.0 if r == c else 0.0) for r in range(4) for c in range(4))
    return None if is_identity else m.copy()


def first_image(obj):
    """The first image texture of the object's material, or None."""
    for slot in obj.material_slots:
        material = slot.material
        if material and material.use_nodes and material.node_tree:
            for node in material.node_tree.nodes:
                if node.type == "TEX_IMAGE" and node.image:
                    return node.image
    return None


def image_file(image, layer_name):
    """The texture file's name and bytes for `image`: the image's own file,
    copied as it is, when kesgen reads it (a 24-bit BMP or a PNG) and the
    image is unchanged; else a 24-bit BMP of its pixels."""
    what = "layer '%s': image '%s'" % (layer_name, image.name)
    if image.is_float or image.depth not in (8, 16, 24, 32):
        raise ExportError("%s isn't 8 bits per channel (it has %d bits per pixel); save it with 8 bits per "
                          "channel" % (what, image.depth))
    width, height = image.size
    if width <= 0 or height <= 0:
        raise ExportError("%s has no pixels (is its file missing?)" % what)
    if width > 65535 or height > 65535:
        raise ExportError("%s is %d x %d pixels; a level holds at most 65535 a side" % (what, width, height))
    channels = image.channels
    pixels = [0.0] * (width * height * channels)
    image.pixels.foreach_get(pixels)
    if channels == 4 and image.alpha_mode != "NONE" and any(a < 1.0 for a in pixels[3::4]):
        raise ExportError("%s has pixels that are not fully opaque; a level's texture has no transparency: "
                          "flatten it onto a background colour first" % what)
    source = bpy.path.abspath(image.filepath, library=image.library) if image.filepath else ""
    if source and not image.is_dirty and not image.packed_file and os.path.isfile(source):
        with open(source, "rb") as f:
            data = f.read()
        if files.is_png(data):
            return safe_name(os.path.splitext(image.name)[0]) + ".png", data
        if files.is_kesgen_bmp(data):
            return safe_name(os.path.splitext(image.name)[0]) + ".bmp", data
    rows = []
    for y in range(height):
        start = y * width * channels
        row = bytearray(width * 3)
        for c in range(3):
            values = pixels[start + c:start + width * channels:channels] if channels >= 3 else \
                pixels[start:start + width * channels:channels]
            row[c::3] = bytes(min(255, max(0, int(v * 255.0 + 0.5))) for v in values)
        rows.append(bytes(row))
    return safe_name(os.path.splitext(image.name)[0]) + ".bmp", files.bmp_bytes(width, height, rows)


def frames_of(obj, scene):
    """The meshes of the frames of an Animated layer: those kept by an
    import, else the object evaluated at every frame of the scene's range."""
    kept = [item.mesh for item in obj.kestrin.frame_meshes if item.mesh]
    if kept:
        return [(mesh, False) for mesh in kept]
    return None


def collect(context, filepath):
    """Everything the export writes, as path -> bytes, or ExportError with
    a reason; writes nothing."""
    scene = context.scene
    settings = scene.kestrin
    folder = os.path.dirname(os.path.abspath(filepath))
    project = Project()
    project.title = settings.title
    project.author = settings.author
    project.version_major = settings.version_major
    project.version_minor = settings.version_minor
    project.frames_lr = float(settings.frames_lr)
    if settings.background_from_world and scene.world:
        colour = scene.world.color
    else:
        colour = settings.background
    project.background_color = ",".join(fixed(c, 4) for c in colour)

    objects = sorted((o for o in scene.objects if o.kestrin.role != "NONE"),
                     key=lambda o: (o.kestrin.order, o.name))
    layers = [o for o in objects if o.kestrin.role == "LAYER"]
    targets = [o for o in objects if o.kestrin.role in ("GOAL", "BRAKE")]
    starts = [o for o in objects if o.kestrin.role == "START"]
    if len(layers) > 32:
        raise ExportError("the scene has %d layer objects; a level holds at most 32 (the 33rd is '%s')"
                          % (len(layers), layers[32].name))
    if len(targets) > 32:
        raise ExportError("the scene has %d target objects; a level holds at most 32 (the 33rd is '%s')"
                          % (len(targets), targets[32].name))
    if len(starts) > 1:
        raise ExportError("more than one object is the start position: %s" % ", ".join(o.name for o in starts))
    if starts:
        project.start_position = start_text(starts[0])
    for obj in targets:
        x, y, z = level_point(obj.matrix_world.translation)
        project.targets.append((x, y, z, TARGET_KINDS.index(obj.kestrin.role)))

    out = {}
    used_names = set()

    def unique(name):
        stem, ext = os.path.splitext(name)
        candidate, n = name, 2
        while candidate.lower() in used_names:
            candidate, n = "%s_%d%s" % (stem, n, ext), n + 1
        used_names.add(candidate.lower())
        return candidate

    images = {}
    depsgraph = context.evaluated_depsgraph_get()
    for obj in layers:
        k = obj.kestrin
        if obj.type != "MESH":
            raise ExportError("layer object '%s' has no mesh (it is a %s); give it a mesh or set its role to "
                              "None" % (obj.name, obj.type.lower()))
        layer = Layer()
        layer.kind = KINDS.index(k.kind)
        layer.speed = list(k.speed)
        layer.vibration = list(k.vibration)
        layer.trigger_area = list(k.trigger_area)
        layer.frames = k.frames
        layer.draw = 1 if k.draw else 0
        layer.collision = 1 if k.collision else 0
        name = unique(safe_name(obj.name) + ".obj")
        layer.obj_path = name
        animated = k.kind in ("ANIMATED", "ANIMATED_TRIGGER")
        made = []
        if animated:
            kept = frames_of(obj, scene)
            if kept:
                meshes = [(mesh, world_matrix(obj)) for mesh, _ in kept]
            else:
                meshes = []
                current = scene.frame_current
                try:
                    for frame in range(scene.frame_start, scene.frame_end + 1):
                        scene.frame_set(frame)
                        evaluated = obj.evaluated_get(depsgraph)
                        mesh = bpy.data.meshes.new_from_object(evaluated)
                        made.append(mesh)
                        meshes.append((mesh, world_matrix(obj)))
                finally:
                    scene.frame_set(current)
            layer.frames = len(meshes)
            try:
                for number, (mesh, matrix) in enumerate(meshes, start=1):
                    path = frame_mesh_path(name, len(meshes), number)
                    used_names.add(path.lower())
                    out[os.path.join(folder, path)] = files.obj_text(obj.name, corner_triangles(mesh, matrix))
            finally:
                for mesh in made:
                    bpy.data.meshes.remove(mesh)
        else:
            evaluated = obj.evaluated_get(depsgraph)
            mesh = bpy.data.meshes.new_from_object(evaluated)
            try:
                out[os.path.join(folder, name)] = files.obj_text(obj.name,
                                                                 corner_triangles(mesh, world_matrix(obj)))
            finally:
                bpy.data.meshes.remove(mesh)
        if k.draw:
            image = first_image(obj)
            if image is None:
                raise ExportError("layer '%s' is drawn but its material has no image texture; add one, or "
                                  "switch Draw off" % obj.name)
            if image.name not in images:
                texture, data = image_file(image, obj.name)
                texture = unique(texture)
                images[image.name] = texture
                out[os.path.join(folder, texture)] = data
            layer.bmp_path = images[image.name]
        project.layers.append(layer)
    try:
        out[os.path.abspath(filepath)] = encode(project)
    except ProjectError as e:
        raise ExportError(str(e))
    return out


def find_kesgen_cli(context):
    preferences = context.preferences.addons.get(__package__)
    configured = preferences.preferences.kesgen_cli if preferences else ""
    if configured:
        path = bpy.path.abspath(configured)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
        raise ExportError("kesgen-cli was not found at '%s' (set in the add-on's preferences)" % path)
    found = shutil.which("kesgen-cli")
    if not found:
        raise ExportError("kesgen-cli was not found on PATH; install kesgen or set its path in the add-on's "
                          "preferences (Edit > Preferences > Add-ons > Kestrin level)")
    return found


def export_level(context, filepath, generate):
    """Writes the project and its files; with `generate`, runs kesgen-cli
    generate on it. Returns (paths written, messages of kesgen-cli, its
    success)."""
    if not filepath.lower().endswith(".kgp"):
        filepath += ".kgp"
    cli = find_kesgen_cli(context) if generate else None
    out = collect(context, filepath)
    try:
        written = files.write_all(out)
    except OSError as e:
        raise ExportError("cannot write the project's files: %s" % e)
    if not cli:
        return written, [], True
    run = subprocess.run([cli, "generate", os.path.abspath(filepath)], capture_output=True, text=True)
    messages = [line for line in (run.stdout + run.stderr).splitlines() if line.strip()]
    return written, messages, run.returncode == 0
