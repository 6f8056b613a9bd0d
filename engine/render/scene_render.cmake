# vorlane_scene_render: draws the running scene (cameras, sprites, labels, meshes, debug shapes)
# through the render device. Included from this folder's CMakeLists.txt.
add_library(vorlane_scene_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scene_renderer.cpp
)
target_include_directories(vorlane_scene_render PUBLIC ${VORLANE_ROOT})
target_link_libraries(vorlane_scene_render PUBLIC vorlane_ui vorlane_render)
target_compile_options(vorlane_scene_render PRIVATE ${VORLANE_WARNINGS})
