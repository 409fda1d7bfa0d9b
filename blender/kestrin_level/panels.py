"""The properties, panels, operators and preferences of the add-on."""
import bpy
from bpy.props import (BoolProperty, CollectionProperty, EnumProperty, FloatVectorProperty, IntProperty,
                       PointerProperty, StringProperty)
from bpy_extras.io_utils import ExportHelper, ImportHelper

from . import exporting, importing

ROLES = [
    ("NONE", "None", "Not part of the level"),
    ("LAYER", "Layer", "A layer: a mesh, drawn with its material's image and/or colliding"),
    ("GOAL", "Goal target", "Green: the level's target (collision causes win)"),
    ("BRAKE", "Brake target", "Red: brake down (collision resets velocity)"),
    ("START", "Start position", "Where the player starts, and how the player is turned there"),
]
KINDS = [
    ("STATIC", "Static", "Does not move"),
    ("MOVING", "Moving", "Moves at its speed for its frames, then starts again"),
    ("VIBRATING", "Vibrating", "Swings back and forth at its speed within its vibration width"),
    ("TRIGGER", "Trigger", "Moves at its speed for its frames once the player enters its trigger area"),
    ("ANIMATED", "Animated", "Shows one mesh per frame of the scene's frame range"),
    ("ANIMATED_TRIGGER", "Animated-Trigger", "Animated, started when the player enters its trigger area"),
]
# Which fields each kind uses, as kesgen's form enables them.
USES = {
    "STATIC": set(),
    "MOVING": {"speed", "frames"},
    "VIBRATING": {"speed", "vibration"},
    "TRIGGER": {"speed", "frames", "trigger_area"},
    "ANIMATED": {"frames"},
    "ANIMATED_TRIGGER": {"frames", "trigger_area"},
}


class KestrinFrameMesh(bpy.types.PropertyGroup):
    mesh: PointerProperty(type=bpy.types.Mesh, name="Mesh")


class KestrinObject(bpy.types.PropertyGroup):
    role: EnumProperty(name="Role", items=ROLES, default="NONE")
    kind: EnumProperty(name="Kind", items=KINDS, default="STATIC")
    draw: BoolProperty(name="Draw", default=True, description="Drawn with the first image texture of its material")
    collision: BoolProperty(name="Collision", default=True, description="The player collides with it")
    speed: FloatVectorProperty(name="Speed", size=3, default=(0, 0, 0),
                               description="Units per frame along the level's x, y, z (25 frames a second)")
    frames: IntProperty(name="Frames till reset/stop", default=0, min=0,
                        description="Frames (25 a second) until the motion starts again or stops; "
                                    "for an animation, set from the frames exported")
    vibration: FloatVectorProperty(name="Vibration width", size=3, default=(0, 0, 0),
                                   description="How far it swings along the level's x, y, z")
    trigger_area: FloatVectorProperty(name="Trigger area", size=6, default=(0, 0, 0, 0, 0, 0),
                                      description="x1, x2, y1, y2, z1, z2 in the level's axes")
    order: IntProperty(name="Order", default=0, description="Layers and targets are written in this order, "
                                                             "then by name")
    frame_meshes: CollectionProperty(type=KestrinFrameMesh, name="Frame meshes",
                                     description="The meshes of an imported animation, one per frame")


class KestrinScene(bpy.types.PropertyGroup):
    title: StringProperty(name="Title", default="Level")
    author: StringProperty(name="Author", default="You")
    version_major: IntProperty(name="Version major", default=1)
    version_minor: IntProperty(name="Version minor", default=0)
    background_from_world: BoolProperty(name="World's colour", default=True,
                                        description="Take the background colour from the World")
    background: FloatVectorProperty(name="Background", size=3, subtype="COLOR", min=0, max=1, default=(0, 0, 0))
    frames_lr: IntProperty(name="Frames to use L/R", default=0, min=0)


class KESTRIN_PT_object(bpy.types.Panel):
    bl_label = "Kestrin"
    bl_space_type = "PROPERTIES"
    bl_region_type = "WINDOW"
    bl_context = "object"

    def draw(self, context):
        layout = self.layout
        k = context.object.kestrin
        layout.prop(k, "role")
        if k.role != "LAYER":
            return
        layout.prop(k, "kind")
        row = layout.row()
        row.prop(k, "draw")
        row.prop(k, "collision")
        uses = USES[k.kind]
        for name in ("speed", "frames", "vibration", "trigger_area"):
            column = layout.column()
            column.enabled = name in uses
            column.prop(k, name)
            if name == "frames" and name in uses:
                column.label(text="= %.2f s at 25 frames a second" % (k.frames / 25.0))
        if k.kind in ("ANIMATED", "ANIMATED_TRIGGER"):
            layout.label(text="Frames: %d kept meshes" % len(k.frame_meshes) if k.frame_meshes
                         else "Frames: the scene's frame range")
        layout.prop(k, "order")


class KESTRIN_PT_scene(bpy.types.Panel):
    bl_label = "Kestrin level"
    bl_space_type = "PROPERTIES"
    bl_region_type = "WINDOW"
    bl_context = "scene"

    def draw(self, context):
        layout = self.layout
        s = context.scene.kestrin
        layout.prop(s, "title")
        layout.prop(s, "author")
        row = layout.row()
        row.prop(s, "version_major")
        row.prop(s, "version_minor")
        layout.prop(s, "background_from_world")
        column = layout.column()
        column.enabled = not s.background_from_world
        column.prop(s, "background")
        layout.prop(s, "frames_lr")


class EXPORT_SCENE_OT_kestrin(bpy.types.Operator, ExportHelper):
    """Export the scene as a Kestrin level project (.kgp) with its meshes and textures"""
    bl_idname = "export_scene.kestrin"
    bl_label = "Export Kestrin level"
    bl_options = {"PRESET"}
    filename_ext = ".kgp"
    filter_glob: StringProperty(default="*.kgp", options={"HIDDEN"})
    generate: BoolProperty(name="Generate level file", default=False,
                           description="Run kesgen-cli generate on the project once it is written")

    def execute(self, context):
        try:
            written, messages, ok = exporting.export_level(context, self.filepath, self.generate)
        except exporting.ExportError as e:
            self.report({"ERROR"}, "Kestrin export: %s (nothing was written)" % e)
            return {"CANCELLED"}
        self.report({"INFO"}, "Kestrin export: %d file(s) changed" % len(written))
        for line in messages:
            level = "ERROR" if line.startswith("error:") else "WARNING" if line.startswith("warning:") else "INFO"
            self.report({level}, line)
        return {"FINISHED"} if ok else {"CANCELLED"}


class IMPORT_SCENE_OT_kestrin(bpy.types.Operator, ImportHelper):
    """Build the scene from a Kestrin level project (.kgp) or level file (.kes)"""
    bl_idname = "import_scene.kestrin"
    bl_label = "Import Kestrin level"
    filter_glob: StringProperty(default="*.kgp;*.kes", options={"HIDDEN"})

    def execute(self, context):
        try:
            if self.filepath.lower().endswith(".kes"):
                layers, targets = importing.import_level(context, self.filepath)
            else:
                layers, targets = importing.import_project(context, self.filepath)
        except importing.ImportError_ as e:
            self.report({"ERROR"}, "Kestrin import: %s" % e)
            return {"CANCELLED"}
        self.report({"INFO"}, "Kestrin import: %d layers, %d targets" % (layers, targets))
        return {"FINISHED"}


class KestrinPreferences(bpy.types.AddonPreferences):
    bl_idname = __package__
    kesgen_cli: StringProperty(name="kesgen-cli", subtype="FILE_PATH",
                               description="The kesgen-cli program; empty: found on PATH")

    def draw(self, context):
        self.layout.prop(self, "kesgen_cli")


def menu_export(self, context):
    self.layout.operator(EXPORT_SCENE_OT_kestrin.bl_idname, text="Kestrin level (.kgp)")


def menu_import(self, context):
    self.layout.operator(IMPORT_SCENE_OT_kestrin.bl_idname, text="Kestrin level (.kgp, .kes)")


@bpy.app.handlers.persistent
def show_frame_meshes(scene, depsgraph=None):
    """An imported animation shows the mesh of the scene's frame."""
    for obj in scene.objects:
        meshes = obj.kestrin.frame_meshes
        if obj.kestrin.role == "LAYER" and len(meshes) > 1:
            mesh = meshes[(scene.frame_current - scene.frame_start) % len(meshes)].mesh
            if mesh and obj.data != mesh:
                obj.data = mesh


_draw_handle = None


def draw_trigger_areas():
    import gpu
    from gpu_extras.batch import batch_for_shader

    lines = []
    for obj in bpy.context.scene.objects:
        k = obj.kestrin
        if k.role != "LAYER" or k.kind not in ("TRIGGER", "ANIMATED_TRIGGER") or not obj.visible_get():
            continue
        x1, x2, y1, y2, z1, z2 = k.trigger_area
        corners = [(x, -z, y) for x in (x1, x2) for y in (y1, y2) for z in (z1, z2)]
        for a in range(8):
            for bit in (1, 2, 4):
                if not a & bit:
                    lines += [corners[a], corners[a | bit]]
    if not lines:
        return
    shader = gpu.shader.from_builtin("3D_UNIFORM_COLOR")
    batch = batch_for_shader(shader, "LINES", {"pos": lines})
    shader.uniform_float("color", (1.0, 0.6, 0.1, 1.0))
    batch.draw(shader)


classes = (KestrinFrameMesh, KestrinObject, KestrinScene, KESTRIN_PT_object, KESTRIN_PT_scene,
           EXPORT_SCENE_OT_kestrin, IMPORT_SCENE_OT_kestrin, KestrinPreferences)


def register():
    global _draw_handle
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.Object.kestrin = PointerProperty(type=KestrinObject)
    bpy.types.Scene.kestrin = PointerProperty(type=KestrinScene)
    bpy.types.TOPBAR_MT_file_export.append(menu_export)
    bpy.types.TOPBAR_MT_file_import.append(menu_import)
    bpy.app.handlers.frame_change_post.append(show_frame_meshes)
    if not bpy.app.background:
        _draw_handle = bpy.types.SpaceView3D.draw_handler_add(draw_trigger_areas, (), "WINDOW", "POST_VIEW")


def unregister():
    global _draw_handle
    if _draw_handle is not None:
        bpy.types.SpaceView3D.draw_handler_remove(_draw_handle, "WINDOW")
        _draw_handle = None
    if show_frame_meshes in bpy.app.handlers.frame_change_post:
        bpy.app.handlers.frame_change_post.remove(show_frame_meshes)
    bpy.types.TOPBAR_MT_file_import.remove(menu_import)
    bpy.types.TOPBAR_MT_file_export.remove(menu_export)
    del bpy.types.Scene.kestrin
    del bpy.types.Object.kestrin
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)
