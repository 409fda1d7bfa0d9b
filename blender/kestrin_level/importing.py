"""From a project (or a level file, through kesgen-cli extract) to the scene."""
import math
import os
import shutil
import subprocess
import tempfile

import bpy

from . import project_file
from .exporting import ExportError, find_kesgen_cli
from .project_file import KINDS, TARGET_KINDS, ProjectError, decode, frame_mesh_path, leading_numbers


class ImportError_(Exception):
    pass


def blender_point(p):
    """The level's (x, y, z) is Blender's (x, -z, y)."""
    return (p[0], -p[2], p[1])


def read_obj(path):
    """Positions, uvs and the triangles (three (position, uv) index pairs)
    of an OBJ file; polygons of more corners are made fans."""
    positions, uvs, faces = [], [], []
    with open(path, "r", encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "v" and len(parts) >= 4:
                positions.append(tuple(float(x) for x in parts[1:4]))
            elif parts[0] == "vt" and len(parts) >= 3:
                uvs.append((float(parts[1]), float(parts[2])))
            elif parts[0] == "f" and len(parts) >= 4:
                corners = []
                for item in parts[1:]:
                    fields = item.split("/")
                    v = int(fields[0])
                    t = int(fields[1]) if len(fields) > 1 and fields[1] else 0
                    corners.append((v - 1 if v > 0 else len(positions) + v,
                                    (t - 1 if t > 0 else len(uvs) + t) if t else -1))
                for i in range(1, len(corners) - 1):
                    faces.append((corners[0], corners[i], corners[i + 1]))
    return positions, uvs, faces


def make_mesh(name, path):
    if not os.path.isfile(path):
        raise ImportError_("mesh file '%s' doesn't exist" % path)
    positions, uvs, faces = read_obj(path)
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata([blender_point(p) for p in positions], [], [[c[0] for c in f] for f in faces])
    if uvs:
        layer = mesh.uv_layers.new(name="UVMap")
        flat = []
        for face in faces:
            for _, t in face:
                flat.extend(uvs[t] if 0 <= t < len(uvs) else (0.0, 0.0))
        layer.data.foreach_set("uv", flat)
    mesh.update()
    return mesh


def material_for(texture_path, cache):
    if texture_path in cache:
        return cache[texture_path]
    image = bpy.data.images.load(texture_path, check_existing=True)
    material = bpy.data.materials.new(os.path.splitext(os.path.basename(texture_path))[0])
    material.use_nodes = True
    nodes = material.node_tree.nodes
    node = nodes.new("ShaderNodeTexImage")
    node.image = image
    shader = nodes.get("Principled BSDF")
    if shader:
        material.node_tree.links.new(node.outputs["Color"], shader.inputs["Base Color"])
    cache[texture_path] = material
    return material


def import_project(context, path, pack_images=False):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        raise ImportError_("cannot read project '%s': %s" % (path, e.strerror))
    try:
        project = decode(data, path)
    except ProjectError as e:
        raise ImportError_(str(e))
    folder = os.path.dirname(os.path.abspath(path))
    scene = context.scene
    settings = scene.kestrin
    settings.title = project.title
    settings.author = project.author
    settings.version_major = project.version_major
    settings.version_minor = project.version_minor
    settings.frames_lr = int(round(project.frames_lr))
    settings.background = leading_numbers(project.background_color, 3)
    settings.background_from_world = False
    if scene.world:
        scene.world.color = settings.background

    def resolve(stored):
        candidate = stored if os.path.isabs(stored) else os.path.join(folder, stored)
        if not os.path.exists(candidate):
            # A path that names no file is looked for in the project's folder.
            candidate = os.path.join(folder, os.path.basename(stored.replace("\\", "/")))
        return candidate

    collection = bpy.data.collections.new(project.title or "Kestrin level")
    scene.collection.children.link(collection)
    materials = {}
    order = 0
    longest = 0
    for number, layer in enumerate(project.layers, start=1):
        base = os.path.splitext(os.path.basename(layer.obj_path.replace("\\", "/")))[0] or "layer%02d" % number
        kind = KINDS[layer.kind] if 0 <= layer.kind < len(KINDS) else "STATIC"
        animated = kind in ("ANIMATED", "ANIMATED_TRIGGER")
        count = max(layer.frames, 1) if animated else 1
        meshes = [make_mesh("%s_%06d" % (base, f) if count > 1 else base,
                            resolve(frame_mesh_path(layer.obj_path, count, f)))
                  for f in range(1, count + 1)]
        obj = bpy.data.objects.new(base, meshes[0])
        collection.objects.link(obj)
        k = obj.kestrin
        k.role = "LAYER"
        k.kind = kind
        k.draw = layer.draw != 0
        k.collision = layer.collision != 0
        k.speed = layer.speed
        k.vibration = layer.vibration
        k.trigger_area = layer.trigger_area
        k.frames = layer.frames
        k.order = order
        order += 1
        if animated:
            for mesh in meshes:
                k.frame_meshes.add().mesh = mesh
            longest = max(longest, count)
        if layer.bmp_path and layer.draw:
            texture = resolve(layer.bmp_path)
            if not os.path.isfile(texture):
                raise ImportError_("texture file '%s' doesn't exist" % texture)
            material = material_for(texture, materials)
            if pack_images and material.node_tree.nodes["Image Texture"].image.packed_file is None:
                material.node_tree.nodes["Image Texture"].image.pack()
            for mesh in meshes:
                mesh.materials.append(material)
    for x, y, z, kind in project.targets:
        role = TARGET_KINDS[kind] if 0 <= kind < 2 else "GOAL"
        obj = bpy.data.objects.new("Goal" if role == "GOAL" else "Brake", None)
        obj.empty_display_type = "SPHERE"
        obj.location = blender_point((x, y, z))
        obj.kestrin.role = role
        obj.kestrin.order = order
        order += 1
        collection.objects.link(obj)
    start = leading_numbers(project.start_position, 6)
    obj = bpy.data.objects.new("Start", None)
    obj.empty_display_type = "SINGLE_ARROW"
    obj.location = blender_point(start[:3])
    # The turns about the level's x, y and z axes are Blender's about x, z and -y.
    obj.rotation_euler = (math.radians(start[3]), -math.radians(start[5]), math.radians(start[4]))
    obj.kestrin.role = "START"
    collection.objects.link(obj)
    if longest:
        scene.frame_start = 1
        scene.frame_end = longest
    return len(project.layers), len(project.targets)


def import_level(context, path):
    """A level file, through kesgen-cli extract into a temporary folder; its
    images are packed into the .blend, the folder removed."""
    try:
        cli = find_kesgen_cli(context)
    except ExportError as e:
        raise ImportError_(str(e))
    folder = tempfile.mkdtemp(prefix="kestrin-import-")
    try:
        run = subprocess.run([cli, "extract", os.path.abspath(path), "-o", folder], capture_output=True, text=True)
        if run.returncode != 0:
            raise ImportError_((run.stderr or run.stdout).strip() or "kesgen-cli extract failed")
        projects = [name for name in os.listdir(folder) if name.endswith(".kgp")]
        if not projects:
            raise ImportError_("kesgen-cli extract wrote no project")
        return import_project(context, os.path.join(folder, projects[0]), pack_images=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
