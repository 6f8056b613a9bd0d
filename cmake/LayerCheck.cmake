# The layers as built, from the ground up, and what each may include: `ctest -R layers` runs this
# script over the sources (cmake -P cmake/LayerCheck.cmake -DROOT=<repository>) and fails on an
# include that runs back down the list. The CMake targets link the same way (see each folder's
# CMakeLists.txt).
#
#   "layer @ files (a regular expression) @ layers it may include"; a file belongs to the first match.
cmake_minimum_required(VERSION 3.20)
set(layers
  "core@^engine/core/@"
  "assets@^engine/assets/@core"
  "physics2d@^engine/physics2d/[^/]+$@core"
  "physics2d_components@^engine/physics2d/components/@core physics2d"
  "ui@^engine/ui/@core assets"
  "render@^engine/render/@core assets"
  "anim@^engine/anim/@core assets"
  "input@^engine/input/@core assets ui"
  "scene_render@^engine/scene_render/@core assets ui render"
  "app@^engine/app/@core assets physics2d physics2d_components ui render anim input scene_render"
  "geometry@^geometry/builders/@core"
  "geometry_components@^geometry/components/@core assets ui input geometry"
  "terrain_builders@^terrain/builders/@core geometry"
  "geometry_library@^geometry/library/@core physics2d geometry terrain_builders"
  "terrain@^terrain/@core assets physics2d physics2d_components ui input geometry geometry_components terrain_builders"
  "demo@^demo/[^/]+$@core assets physics2d physics2d_components ui render anim input scene_render app geometry geometry_components"
  "scene_tools@^demo/(scenes|tools)/@core assets physics2d physics2d_components ui render anim input scene_render app geometry geometry_components terrain_builders terrain demo"
  "platform_web@^engine/platform/web/@core assets physics2d physics2d_components ui render anim input scene_render app geometry geometry_components terrain_builders terrain demo")

if(NOT ROOT)
  message(FATAL_ERROR "LayerCheck.cmake: pass -DROOT=<repository>")
endif()

# The layer of a repository path (first match in the list above); "" for none.
function(layer_of path out)
  set(${out} "" PARENT_SCOPE)
  foreach(entry ${layers})
    string(REPLACE "@" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 pattern)
    if(path MATCHES "${pattern}")
      set(${out} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/geometry/*.h
     ${ROOT}/geometry/*.cpp ${ROOT}/terrain/*.h ${ROOT}/terrain/*.cpp ${ROOT}/demo/*.h ${ROOT}/demo/*.cpp)
set(faults 0)
foreach(source ${sources})
  layer_of(${source} own)
  if(own STREQUAL "")
    message(SEND_ERROR "${source} belongs to no layer; add it to cmake/LayerCheck.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  set(allowed)
  foreach(entry ${layers})
    string(REPLACE "@" ";" fields "${entry}")
    list(GET fields 0 name)
    if(name STREQUAL own)
      list(LENGTH fields n)
      if(n GREATER 2)
        list(GET fields 2 below)
        string(REPLACE " " ";" allowed "${below}")
      endif()
    endif()
  endforeach()
  file(STRINGS ${ROOT}/${source} includes REGEX "^#include \"(engine|geometry|terrain|demo)/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    layer_of(${included} theirs)
    if(theirs STREQUAL own)
      continue()
    endif()
    list(FIND allowed "${theirs}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${source} (${own}) includes ${included} (${theirs}), which is not below it")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH sources checked)
if(faults GREATER 0)
  message(FATAL_ERROR "layers: ${faults} include(s) out of order in ${checked} files")
endif()
message(STATUS "layers: ${checked} files, every include runs down the layers")
