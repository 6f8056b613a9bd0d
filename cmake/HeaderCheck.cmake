# vorlane_header_check: every public header of the engine and the project's components compiled
# on its own, in a translation unit that includes nothing else (twice, so that a missing
# `#pragma once` shows too). A header that leans on an include its reader happened to make first
# fails here. Native build only; the page glue and the WebGL back end need Emscripten's headers.
file(GLOB_RECURSE vorlane_public_headers RELATIVE ${VORLANE_ROOT}
  ${VORLANE_ROOT}/engine/*.h ${VORLANE_ROOT}/geometry/*.h ${VORLANE_ROOT}/terrain/*.h ${VORLANE_ROOT}/demo/*.h
  ${VORLANE_ROOT}/include/*.h)
list(FILTER vorlane_public_headers EXCLUDE REGEX "^engine/(platform/web|render/gl)/")

set(header_check_dir ${CMAKE_BINARY_DIR}/header_check)
set(header_check_sources)
foreach(header ${vorlane_public_headers})
  string(REGEX REPLACE "[/.]" "_" stem ${header})
  set(source ${header_check_dir}/${stem}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
  list(APPEND header_check_sources ${source})
endforeach()

add_library(vorlane_header_check OBJECT ${header_check_sources})
target_include_directories(vorlane_header_check PRIVATE ${VORLANE_ROOT} ${VORLANE_ROOT}/include)
target_link_libraries(vorlane_header_check PRIVATE vorlane_thirdparty)
target_compile_options(vorlane_header_check PRIVATE ${VORLANE_WARNINGS})
