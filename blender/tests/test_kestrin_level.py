"""The Blender add-on, run headless:
  blender -b --factory-startup --python blender/tests/test_kestrin_level.py -- KESGEN_CLI EXAMPLES WORK
Exports a scene made here, generates and inspects it; imports the example
project and its level file and exports them again, giving the same level
bytes; and checks that bad input is refused with a reason and writes nothing.
Exits 1 on the first failure."""
import json
import math
import os
import shutil
import subprocess
import sys
import traceback

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import kestrin_level  # noqa: E402
from kestrin_level import exporting, importing, project_file  # noqa: E402

cli, examples, work = sys.argv[sys.argv.index("--") + 1:][:3]
os.environ["PATH"] = os.path.dirname(os.path.abspath(cli)) + os.pathsep + os.environ.get("PATH", "")


def fresh_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    if not hasattr(bpy.types.Scene, "kestrin"):
        kestrin_level.register()


def folder(name):
    path = os.path.join(work, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def inspect(level):
    run = subprocess.run([cli, "inspect", "--json", level], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return json.loads(run.stdout)


def generate(project, level):
    run = subprocess.run([cli, "generate", project, "-o", level], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    with open(level, "rb") as f:
        return f.read()


def textured_material(name, width, height):
    image = bpy.data.images.new(name, width, height, alpha=False)
    image.pixels.foreach_set([((i // 4) % 7) / 6.0 if i % 4 != 3 else 1.0 for i in range(width * height * 4)])
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    node = material.node_tree.nodes.new("ShaderNodeTexImage")
    node.image = image
    return material


def mesh_object(name, size, location, material=None):
    bpy.ops.mesh.primitive_cube_add(size=size, location=location)
    obj = bpy.context.object
    obj.name = name
    if material:
        obj.data.materials.append(material)
    obj.kestrin.role = "LAYER"
    return obj


def make_level_scene():
    fresh_scene()
    scene = bpy.context.scene
    scene.kestrin.title = "Made in Blender"
    scene.kestrin.author = "test"
    scene.kestrin.frames_lr = 25
    scene.kestrin.background_from_world = False
    scene.kestrin.background = (0.25, 0.5, 0.75)
    grass = textured_material("grass", 8, 4)
    bpy.ops.mesh.primitive_plane_add(size=20)
    floor = bpy.context.object
    floor.name = "floor"
    floor.data.materials.append(grass)
    floor.kestrin.role = "LAYER"
    floor.kestrin.order = 0
    platform = mesh_object("platform", 2, (0, 5, 1), grass)
    platform.kestrin.kind = "MOVING"
    platform.kestrin.speed = (0, 0.05, 0)
    platform.kestrin.frames = 100
    platform.kestrin.order = 1
    door = mesh_object("door", 2, (5, 0, 1), textured_material("wood", 4, 4))
    door.kestrin.kind = "TRIGGER"
    door.kestrin.speed = (0, 0.1, 0)
    door.kestrin.frames = 40
    door.kestrin.trigger_area = (-5, 5, 0, 3, -5, 5)
    door.kestrin.order = 2
    for name, role, place in (("goal", "GOAL", (8, -8, 1)), ("brake", "BRAKE", (-6, 2, 0.5))):
        target = bpy.data.objects.new(name, None)
        target.location = place
        target.kestrin.role = role
        scene.collection.objects.link(target)
    bpy.data.objects["goal"].kestrin.order = 3
    bpy.data.objects["brake"].kestrin.order = 4
    start = bpy.data.objects.new("start", None)
    start.location = (0, 15, 1)
    start.rotation_euler = (0, 0, math.radians(90))
    start.kestrin.role = "START"
    scene.collection.objects.link(start)


def test_a_scene_exports_generates_and_inspects():
    make_level_scene()
    out = folder("made")
    project = os.path.join(out, "made.kgp")
    result = bpy.ops.export_scene.kestrin(filepath=project, generate=True)
    assert result == {"FINISHED"}, result
    assert sorted(os.listdir(out)) == ["door.obj", "floor.obj", "grass.bmp", "made.kes", "made.kgp",
                                       "platform.obj", "wood.bmp"], os.listdir(out)
    level = inspect(os.path.join(out, "made.kes"))
    text = json.dumps(level)
    assert '"title": "Made in Blender"' in text, text[:400]
    layers = level["layers"]
    assert [l["kind"] for l in layers] == [0, 1, 3], [l["kind"] for l in layers]
    assert layers[0]["triangles"] == 2, layers[0]
    assert layers[0]["textures"][0]["width"] == 8 and layers[0]["textures"][0]["height"] == 4
    # The start: at Blender (0, 15, 1) -> level (0, 1, -15), turned 90 degrees about the level's y.
    with open(project, "rb") as f:
        written = project_file.decode(f.read())
    assert written.start_position == "0.0000,1.0000,-15.0000,0.0,90.0,0.0", written.start_position
    assert [t[3] for t in written.targets] == [0, 1]
    assert written.targets[0][:3] == (8.0, 1.0, 8.0), written.targets
    assert written.layers[2].trigger_area == [-5, 5, 0, 3, -5, 5]
    # Exported again unchanged: no file is rewritten.
    times = {name: os.stat(os.path.join(out, name)).st_mtime_ns for name in os.listdir(out)}
    written_again, _, ok = exporting.export_level(bpy.context, project, False)
    assert ok and written_again == [], written_again
    assert times == {name: os.stat(os.path.join(out, name)).st_mtime_ns for name in os.listdir(out)}
    # A change rewrites only the file it changes.
    bpy.data.objects["door"].location.x += 1
    written_again, _, ok = exporting.export_level(bpy.context, project, False)
    assert [os.path.basename(p) for p in written_again] == ["door.obj"], written_again


def test_the_python_project_writer_writes_the_cpp_writers_bytes():
    # The example project as kesgen wrote it, after going through the
    # add-on's reader and writer.
    with open(os.path.join(examples, "example.kgp"), "rb") as f:
        data = f.read()
    assert project_file.encode(project_file.decode(data)) == data


def round_trip(source, name):
    fresh_scene()
    assert bpy.ops.import_scene.kestrin(filepath=source) == {"FINISHED"}
    out = folder(name)
    project = os.path.join(out, name + ".kgp")
    assert bpy.ops.export_scene.kestrin(filepath=project, generate=True) == {"FINISHED"}
    return os.path.join(out, name + ".kes")


def test_the_example_comes_back_byte_for_byte():
    reference = generate(os.path.join(examples, "example.kgp"), os.path.join(work, "reference.kes"))
    with open(round_trip(os.path.join(examples, "example.kgp"), "again"), "rb") as f:
        assert f.read() == reference, "the example project imported and exported makes another level"
    with open(round_trip(os.path.join(work, "reference.kes"), "from_level"), "rb") as f:
        assert f.read() == reference, "the example level imported and exported makes another level"


def expect_refusal(prepare, reason, generate=False):
    make_level_scene()
    prepare()
    out = folder("refused")
    try:
        exporting.export_level(bpy.context, os.path.join(out, "refused.kgp"), generate)
    except exporting.ExportError as e:
        assert reason in str(e), str(e)
    else:
        raise AssertionError("not refused: " + reason)
    assert os.listdir(out) == [], os.listdir(out)
    # The operator reports it as an error (which a script sees raised).
    try:
        bpy.ops.export_scene.kestrin(filepath=os.path.join(out, "refused.kgp"), generate=generate)
    except RuntimeError as e:
        assert reason in str(e) and "nothing was written" in str(e), str(e)
    else:
        raise AssertionError("the operator reported no error: " + reason)
    assert os.listdir(out) == []


def test_bad_input_is_refused_and_writes_nothing():
    def empty_as_layer():
        bpy.data.objects["goal"].kestrin.role = "LAYER"

    def thirty_three_layers():
        for i in range(30):
            mesh_object("extra%d" % i, 1, (i, 0, 0)).kestrin.draw = False

    def thirty_three_targets():
        for i in range(31):
            target = bpy.data.objects.new("target%d" % i, None)
            target.kestrin.role = "GOAL"
            bpy.context.scene.collection.objects.link(target)

    def float_image():
        image = bpy.data.images.new("deep", 2, 2, float_buffer=True)
        bpy.data.materials["wood"].node_tree.nodes["Image Texture"].image = image

    def missing_cli():
        bpy.context.preferences.addons  # the add-on is not installed here: PATH decides
        os.environ["PATH"] = "/nonexistent"

    expect_refusal(empty_as_layer, "layer object 'goal' has no mesh")
    expect_refusal(thirty_three_layers, "a level holds at most 32 (the 33rd is")
    expect_refusal(thirty_three_targets, "target objects; a level holds at most 32")
    expect_refusal(float_image, "image 'deep' isn't 8 bits per channel")
    saved = os.environ["PATH"]
    try:
        expect_refusal(missing_cli, "kesgen-cli was not found on PATH", generate=True)
    finally:
        os.environ["PATH"] = saved


failed = 0
for test in [test_the_python_project_writer_writes_the_cpp_writers_bytes, test_a_scene_exports_generates_and_inspects,
             test_the_example_comes_back_byte_for_byte, test_bad_input_is_refused_and_writes_nothing]:
    try:
        test()
        print("PASS", test.__name__)
    except Exception:
        failed += 1
        print("FAIL", test.__name__)
        traceback.print_exc()
sys.stdout.flush()
sys.exit(1 if failed else 0)
