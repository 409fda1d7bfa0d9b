"""Kestrin level: make a Kestrin level (a kesgen project and its files) from
one Blender scene, and bring a project or a level file back into Blender."""

bl_info = {
    "name": "Kestrin level",
    "author": "kesgen",
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "Properties > Object > Kestrin; File > Export / Import > Kestrin level",
    "description": "Export the scene as a Kestrin level project (.kgp) for kesgen, and import one",
    "category": "Import-Export",
}

if "bpy" in locals():
    import importlib

    for _module in (project_file, files, exporting, importing, panels):  # noqa: F821
        importlib.reload(_module)

import bpy

from . import project_file, files, exporting, importing, panels


def register():
    panels.register()


def unregister():
    panels.unregister()
