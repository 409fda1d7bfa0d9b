# Fails when a file includes a header of a layer above its own. Every folder
# and subfolder of src is looked at.
#
# The core (no Qt, nothing of the programs on top):
#   model <- assets <- levelfile <- generate <- scene <- cli, app
#                                      generate <- check <- cli, app
#                        levelfile <- extract <- cli, app
#   model <- watch <- cli
# The level document (src/document: the core, Qt Core and Qt Gui) includes
# neither the editor nor Qt Widgets; its library links no Qt Widgets, so a
# plain <QWidget> does not compile there either.
# The editor (src/app) never reaches into the level file's format: it uses
# the core's layers above it. Its folders, each by what it may include of the
# editor besides itself:
#   platform    nothing (the platform's dialogs and message boxes)
#   forms       nothing, and no Qt (the forms' values and rules)
#   generation  platform
#   panels      forms, platform
#   viewport    its tools (viewport/tools), which may include the viewport's
#               parts; nothing else of the editor
#   actions     panels, forms, generation, platform
#   the root    everything (the entry point and the shell)
# Run as: cmake -DSOURCE_DIR=<src> -P layering.cmake
set(allowed_model model)
set(allowed_assets model assets)
set(allowed_levelfile model assets levelfile)
set(allowed_generate model assets levelfile generate)
set(allowed_scene model assets levelfile generate scene)
set(allowed_check model assets levelfile generate check)
set(allowed_extract model assets levelfile extract)
set(allowed_watch model watch)
set(allowed_document model assets generate scene check extract document)
set(allowed_app model assets generate scene check extract document app)

set(editor_platform platform)
set(editor_forms forms)
set(editor_generation generation platform)
set(editor_panels panels forms platform)
set(editor_viewport viewport viewport/tools)
set(editor_viewport/tools viewport viewport/tools)
set(editor_actions actions panels forms generation platform)

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(problems "")

# Checks each include of the files of `layer` (a folder of src) against
# allowed_<layer>; `qt` is the pattern of the Qt headers it may not include
# (empty: any).
function(check_layer layer qt)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  if(NOT files)
    list(APPEND problems "src/${layer}: no files found")
  endif()
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
        list(FIND allowed_${layer} ${CMAKE_MATCH_1} found)
        if(found EQUAL -1)
          list(APPEND problems "${file}: ${line}")
        endif()
      elseif(NOT qt STREQUAL "" AND line MATCHES "${qt}")
        list(APPEND problems "${file}: ${line}")
      endif()
    endforeach()
  endforeach()
  set(problems ${problems} PARENT_SCOPE)
endfunction()

foreach(layer model assets levelfile generate scene check extract watch)
  check_layer(${layer} "<Q[A-Za-z]*>|<Qt")
endforeach()
check_layer(document "<QtWidgets|<QtOpenGLWidgets|<QWidget>|<QApplication>")
check_layer(app "")

# The editor's folders among themselves.
file(GLOB_RECURSE editor_files ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
foreach(file ${editor_files})
  file(RELATIVE_PATH relative ${SOURCE_DIR}/app ${file})
  get_filename_component(folder ${relative} DIRECTORY)
  if(folder STREQUAL "")
    continue() # the shell
  endif()
  if(NOT DEFINED editor_${folder})
    list(APPEND problems "${file}: src/app/${folder} has no rule in layering.cmake")
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"app/(.+)/[^/]+\"")
      set(included ${CMAKE_MATCH_1})
    elseif(line MATCHES "#[ \t]*include[ \t]*\"app/[^/]+\"")
      set(included "the shell")
    elseif(folder STREQUAL "forms" AND line MATCHES "<Q[A-Za-z]*>|<Qt")
      list(APPEND problems "${file}: ${line}")
      continue()
    else()
      continue()
    endif()
    list(FIND editor_${folder} "${included}" found)
    if(found EQUAL -1)
      list(APPEND problems "${file}: ${line}")
    endif()
  endforeach()
endforeach()

# The Blender add-on (blender/kestrin_level) uses Blender's own API and
# Python's standard library only, and reaches kesgen through kesgen-cli.
set(allowed_python bpy bpy_extras gpu gpu_extras mathutils importlib json math os re shutil struct subprocess
                   tempfile)
file(GLOB addon_files ${SOURCE_DIR}/../blender/kestrin_level/*.py)
foreach(file ${addon_files})
  file(STRINGS ${file} imports REGEX "^[ \t]*(import|from)[ \t]+[A-Za-z_]")
  foreach(line ${imports})
    if(line MATCHES "^[ \t]*(import|from)[ \t]+([A-Za-z_]+)")
      list(FIND allowed_python ${CMAKE_MATCH_2} found)
      if(found EQUAL -1)
        list(APPEND problems "${file}: ${line}")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "includes that go up the layers:\n${text}")
endif()
message(STATUS "every include points down the layers")
