# The scene documents are made at build time from the scene scripts (demo/scenes/make_scenes.py
# for the demo, tests/e2e/scenes/make_engine_scenes.py for the engine's own page-test scenes) into
# ${VORLANE_SCENE_DIR}: the scripts are the source, their JSON output is not committed. The wasm
# build copies the demo's into the web release folder; the engine's make up the bundle "tests"
# (tests/e2e/scenes/config.json), which only vorlane-serve carries, for the page tests. Native
# tests and benchmarks read both from the scene folder.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VORLANE_SCENE_DIR ${CMAKE_BINARY_DIR}/scenes)
set(VORLANE_DEMO_SCENES scene_START scene_BASE1 scene_BASE2 scene_HILLCLIMB scene_ROPE scene_CLOSEDAREA)
set(VORLANE_ENGINE_SCENES engine_test engine_bench engine_drag engine_hostile engine_deep)

set(_demo_script ${VORLANE_ROOT}/demo/scenes/make_scenes.py)
set(_engine_script ${VORLANE_ROOT}/tests/e2e/scenes/make_engine_scenes.py)
set(_catalogue ${VORLANE_ROOT}/resources/textures/catalogue.json)
list(TRANSFORM VORLANE_DEMO_SCENES PREPEND ${VORLANE_SCENE_DIR}/ OUTPUT_VARIABLE _demo_files)
list(TRANSFORM _demo_files APPEND .json)
list(TRANSFORM VORLANE_ENGINE_SCENES PREPEND ${VORLANE_SCENE_DIR}/ OUTPUT_VARIABLE _engine_files)
list(TRANSFORM _engine_files APPEND .json)

add_custom_command(OUTPUT ${_demo_files}
  COMMAND Python3::Interpreter ${_demo_script} ${VORLANE_SCENE_DIR}
  DEPENDS ${_demo_script} ${_catalogue}
  COMMENT "Writing the demo scenes"
  VERBATIM)
add_custom_command(OUTPUT ${_engine_files}
  COMMAND Python3::Interpreter ${_engine_script} ${VORLANE_SCENE_DIR}
  DEPENDS ${_engine_script} ${_demo_script} ${_catalogue}
  COMMENT "Writing the engine's test scenes"
  VERBATIM)
add_custom_target(vorlane_scenes ALL DEPENDS ${_demo_files} ${_engine_files})
set(VORLANE_DEMO_SCENE_FILES ${_demo_files})
set(VORLANE_ENGINE_SCENE_FILES ${_engine_files})
