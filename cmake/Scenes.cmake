# The scene documents are made at build time; the scripts and the engine are their source, their
# JSON is not committed. Two steps, in the native build:
#   1. the scene scripts (demo/scenes/make_scenes.py for the demo, tests/e2e/scenes/make_engine_scenes.py
#      for the engine's own page-test scenes) write each scene's data into ${VORLANE_SCENE_DATA_DIR};
#   2. vorlane-bake-scenes (demo/scenes/bake_scenes.cpp) loads each scene with terrains headless,
#      lets every terrain refresh once and writes the document into ${VORLANE_SCENE_DIR} with the
#      values the terrains computed (collider outlines, marker headings). The engine's other test
#      scenes are copied as the script wrote them: engine_hostile holds entries the writer would
#      not keep, engine_deep nesting the loader cuts.
# The wasm build copies the demo's documents into the web release folder; it cannot run a native
# program, so it takes them from the native build beside it (scripts/build.sh makes that build's
# target vorlane_scenes before the wasm build). The engine's documents make up the bundle "tests"
# (tests/e2e/scenes/config.json), which only vorlane-serve carries, for the page tests. Native
# tests and benchmarks read both from the scene folder.
set(VORLANE_DEMO_SCENES scene_START scene_BASE1 scene_BASE2 scene_HILLCLIMB scene_ROPE scene_CLOSEDAREA)
# The bundle "examples" (webapp/assets/examples/config.json): shipped, offered by the studio's Open
# list, not by the demo's menu; written by demo/scenes/make_examples.py and baked as the demo's.
set(VORLANE_EXAMPLE_SCENES example_terrain_tools)
set(VORLANE_ENGINE_SCENES engine_test engine_bench engine_drag engine_long_level engine_hostile engine_deep
    engine_scale_30 engine_scale_300 engine_scale_3000)
set(_baked_engine_scenes engine_drag engine_long_level engine_scale_30 engine_scale_300 engine_scale_3000)
set(_copied_engine_scenes engine_test engine_bench engine_hostile engine_deep)

if(VORLANE_WASM)
  get_filename_component(_host_scenes ${CMAKE_BINARY_DIR}/../native/scenes ABSOLUTE)
  set(VORLANE_HOST_SCENE_DIR ${_host_scenes} CACHE PATH
      "Scene folder of the native build whose vorlane-bake-scenes wrote the demo's documents")
  set(VORLANE_SCENE_DIR ${VORLANE_HOST_SCENE_DIR})
  list(TRANSFORM VORLANE_DEMO_SCENES PREPEND ${VORLANE_SCENE_DIR}/ OUTPUT_VARIABLE VORLANE_DEMO_SCENE_FILES)
  list(TRANSFORM VORLANE_DEMO_SCENE_FILES APPEND .json)
  list(TRANSFORM VORLANE_EXAMPLE_SCENES PREPEND ${VORLANE_SCENE_DIR}/ OUTPUT_VARIABLE VORLANE_EXAMPLE_SCENE_FILES)
  list(TRANSFORM VORLANE_EXAMPLE_SCENE_FILES APPEND .json)
  foreach(scene ${VORLANE_DEMO_SCENE_FILES} ${VORLANE_EXAMPLE_SCENE_FILES})
    if(NOT EXISTS ${scene})
      message(FATAL_ERROR "${scene} is missing: the native build writes the scene documents "
                          "(cmake --build <native build> --target vorlane_scenes, as scripts/build.sh does "
                          "before the wasm build), or set VORLANE_HOST_SCENE_DIR to its scene folder")
    endif()
  endforeach()
  add_custom_target(vorlane_scenes)
  return()
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VORLANE_SCENE_DATA_DIR ${CMAKE_BINARY_DIR}/scene-data)
set(VORLANE_SCENE_DIR ${CMAKE_BINARY_DIR}/scenes)

set(_demo_script ${VORLANE_ROOT}/demo/scenes/make_scenes.py)
set(_engine_script ${VORLANE_ROOT}/tests/e2e/scenes/make_engine_scenes.py)
set(_example_script ${VORLANE_ROOT}/demo/scenes/make_examples.py)
list(TRANSFORM VORLANE_EXAMPLE_SCENES PREPEND ${VORLANE_SCENE_DIR}/ OUTPUT_VARIABLE _example_files)
list(TRANSFORM _example_files APPEND .json)
list(TRANSFORM VORLANE_DEMO_SCENES PREPEND ${VORLANE_SCENE_DIR}/ OUTPUT_VARIABLE _demo_files)
list(TRANSFORM _demo_files APPEND .json)
list(TRANSFORM VORLANE_ENGINE_SCENES PREPEND ${VORLANE_SCENE_DIR}/ OUTPUT_VARIABLE _engine_files)
list(TRANSFORM _engine_files APPEND .json)
list(TRANSFORM _copied_engine_scenes PREPEND ${VORLANE_SCENE_DATA_DIR}/ OUTPUT_VARIABLE _copied_data)
list(TRANSFORM _copied_data APPEND .json)

# One rule for all: the engine's scenes share the demo's templates, and the tool bakes both.
add_custom_command(OUTPUT ${_demo_files} ${_engine_files} ${_example_files}
  COMMAND Python3::Interpreter ${_demo_script} ${VORLANE_SCENE_DATA_DIR}
  COMMAND Python3::Interpreter ${_example_script} ${VORLANE_SCENE_DATA_DIR}
  COMMAND Python3::Interpreter ${_engine_script} ${VORLANE_SCENE_DATA_DIR}
  COMMAND vorlane-bake-scenes ${VORLANE_ROOT} ${VORLANE_SCENE_DATA_DIR} ${VORLANE_SCENE_DIR}
          ${VORLANE_DEMO_SCENES} ${_baked_engine_scenes} ${VORLANE_EXAMPLE_SCENES}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_copied_data} ${VORLANE_SCENE_DIR}
  DEPENDS ${_demo_script} ${_engine_script} ${_example_script} vorlane-bake-scenes
          ${VORLANE_ROOT}/resources/textures/catalogue.json ${VORLANE_ROOT}/webapp/assets/main/config.json
          ${VORLANE_ROOT}/tests/e2e/scenes/config.json ${VORLANE_ROOT}/webapp/assets/examples/config.json
          ${VORLANE_ROOT}/webapp/src/settings.json
  COMMENT "Writing the scenes and baking what their terrains compute"
  VERBATIM)
add_custom_target(vorlane_scenes ALL DEPENDS ${_demo_files} ${_engine_files} ${_example_files})
set(VORLANE_DEMO_SCENE_FILES ${_demo_files})
set(VORLANE_EXAMPLE_SCENE_FILES ${_example_files})
set(VORLANE_ENGINE_SCENE_FILES ${_engine_files})
