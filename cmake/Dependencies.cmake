# Where each dependency comes from, for both builds. Everything is installed by scripts/setup.sh;
# nothing is copied into the repository.
#
#   Box2D 2.4.1    native: Debian libbox2d-dev        wasm: compiled from the Debian source package
#                  sanitizer build: compiled from the source package too, instrumented like ours
#   Clipper 6.4.2  native: Debian libpolyclipping-dev wasm: compiled from the Debian source package
#                  libpolyclipping; target vorlane_polyclipping, linked by the physics layer only
#   earcut.hpp     both: the header in the Debian source package python-mapbox-earcut
#   nlohmann/json  both: /usr/include/nlohmann (wasm sees it through build/wasm-include)
#   stb_image      both: /usr/include/stb (likewise)

# Box2D's sources from the Debian source package, as target `box2d`.
function(vorlane_box2d_from_source)
  set(BOX2D_SRC ${VORLANE_DEPS}/box2d)
  file(GLOB_RECURSE BOX2D_SOURCES ${BOX2D_SRC}/src/*.cpp)
  add_library(box2d STATIC ${BOX2D_SOURCES})
  target_include_directories(box2d PUBLIC ${BOX2D_SRC}/include PRIVATE ${BOX2D_SRC}/src)
endfunction()

set(VORLANE_EARCUT_INCLUDE ${VORLANE_DEPS}/earcut/include)
if(NOT EXISTS ${VORLANE_EARCUT_INCLUDE}/mapbox/earcut.hpp)
  message(FATAL_ERROR "earcut.hpp not found under ${VORLANE_EARCUT_INCLUDE}; run scripts/setup.sh")
endif()

if(VORLANE_WASM)
  # Emscripten's sysroot does not see /usr/include, and adding all of it would pull in the host C
  # library. Link only the header-only dependencies into a folder of their own.
  set(VORLANE_WASM_INCLUDE ${CMAKE_BINARY_DIR}/wasm-include)
  file(MAKE_DIRECTORY ${VORLANE_WASM_INCLUDE})
  foreach(dep nlohmann stb)
    if(NOT EXISTS ${VORLANE_WASM_INCLUDE}/${dep})
      file(CREATE_LINK /usr/include/${dep} ${VORLANE_WASM_INCLUDE}/${dep} SYMBOLIC)
    endif()
  endforeach()

  vorlane_box2d_from_source()
  target_compile_options(box2d PRIVATE -O2)

  add_library(vorlane_thirdparty INTERFACE)
  target_include_directories(vorlane_thirdparty SYSTEM INTERFACE ${VORLANE_WASM_INCLUDE} ${VORLANE_EARCUT_INCLUDE})
  target_link_libraries(vorlane_thirdparty INTERFACE box2d)

  set(POLYCLIPPING_SRC ${VORLANE_DEPS}/polyclipping/cpp)
  if(NOT EXISTS ${POLYCLIPPING_SRC}/clipper.cpp)
    message(FATAL_ERROR "Clipper sources not found under ${POLYCLIPPING_SRC}; run scripts/setup.sh")
  endif()
  add_library(polyclipping STATIC ${POLYCLIPPING_SRC}/clipper.cpp)
  target_include_directories(polyclipping SYSTEM PUBLIC ${POLYCLIPPING_SRC})
  target_compile_options(polyclipping PRIVATE -O2)
  add_library(vorlane_polyclipping INTERFACE)
  target_link_libraries(vorlane_polyclipping INTERFACE polyclipping)
else()
  find_package(PkgConfig REQUIRED)
  find_package(nlohmann_json REQUIRED)
  if(VORLANE_SANITIZE)
    # Instrumented, so that a bad access inside Box2D is reported where it happens. Box2D's own
    # assertions stay on (-UNDEBUG), as they are in the Debian library the native build links.
    vorlane_box2d_from_source()
    target_compile_options(box2d PRIVATE -UNDEBUG)
    set(BOX2D_INCLUDE ${VORLANE_DEPS}/box2d/include)
    set(BOX2D_LIBRARY box2d)
  else()
    find_library(BOX2D_LIBRARY box2d REQUIRED)
    find_path(BOX2D_INCLUDE box2d/box2d.h REQUIRED)
  endif()

  add_library(vorlane_thirdparty INTERFACE)
  target_include_directories(vorlane_thirdparty SYSTEM INTERFACE ${BOX2D_INCLUDE} ${VORLANE_EARCUT_INCLUDE})
  target_link_libraries(vorlane_thirdparty INTERFACE ${BOX2D_LIBRARY} nlohmann_json::nlohmann_json)

  pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
  add_library(vorlane_polyclipping INTERFACE)
  target_link_libraries(vorlane_polyclipping INTERFACE PkgConfig::POLYCLIPPING)
endif()
