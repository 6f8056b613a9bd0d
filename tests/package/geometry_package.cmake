# cmake -DROOT=<repository> -DBUILD=<native build> -DWORK=<scratch folder> -DGENERATOR=<g>
#       -DCXX=<compiler> -P geometry_package.cmake
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "${shown} failed (${code}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
  set(run_errors "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --component vorlane-geometry --prefix ${prefix})

# Only the public headers are installed: nothing of the engine's.
file(GLOB_RECURSE installed_headers RELATIVE ${prefix}/include ${prefix}/include/*)
foreach(header ${installed_headers})
  if(NOT header MATCHES "^vorlane/[a-z_]+\\.h$")
    message(FATAL_ERROR "installed a header that is not the library's public face: ${header}")
  endif()
endforeach()

foreach(example strip_svg box2d_pieces)
  run(${CMAKE_COMMAND} -S ${ROOT}/examples/${example} -B ${WORK}/${example} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON)
  run(${CMAKE_COMMAND} --build ${WORK}/${example})
endforeach()

run(${WORK}/box2d_pieces/box2d_pieces)
message(STATUS "box2d_pieces: ${run_output}")

# The SVG: the collider's outline holds two points for every curve point (the example's gentle
# hills need no coarser retry), the band at least two triangles for every curve segment.
function(check_svg file)
  file(READ ${file} svg)
  if(NOT svg MATCHES "<polyline id=\"curve\"[^>]* points=\"([^\"]+)\"")
    message(FATAL_ERROR "${file}: no curve polyline")
  endif()
  string(REGEX MATCHALL "[^ ]+" curve_points "${CMAKE_MATCH_1}")
  list(LENGTH curve_points curve_count)
  if(NOT svg MATCHES "<path id=\"collider\"[^>]* d=\"(M[^\"]+ Z)\"")
    message(FATAL_ERROR "${file}: no collider path")
  endif()
  string(REGEX MATCHALL "[ML]" corners "${CMAKE_MATCH_1}")
  list(LENGTH corners collider_count)
  math(EXPR expected "2 * ${curve_count}")
  if(curve_count LESS 20 OR NOT collider_count EQUAL expected)
    message(FATAL_ERROR "${file}: curve of ${curve_count} points, collider of ${collider_count} (want ${expected})")
  endif()
  string(REGEX MATCHALL "<polygon " triangles "${svg}")
  list(LENGTH triangles triangle_count)
  math(EXPR band_least "2 * (${curve_count} - 1)")
  if(triangle_count LESS band_least)
    message(FATAL_ERROR "${file}: ${triangle_count} triangles, want at least ${band_least}")
  endif()
  message(STATUS "${file}: curve ${curve_count} points, collider ${collider_count}, ${triangle_count} triangles")
endfunction()

run(${WORK}/strip_svg/strip_svg ${WORK}/strip.svg)
check_svg(${WORK}/strip.svg)

# The same program from the one-line pkg-config build.
file(GLOB pc_dirs ${prefix}/lib*/pkgconfig ${prefix}/lib/*/pkgconfig)
string(REPLACE ";" ":" pc_path "${pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "${pc_path}")
run(pkg-config --cflags --libs vorlane-geometry)
separate_arguments(pc_flags UNIX_COMMAND "${run_output}")
run(${CXX} -std=c++17 ${ROOT}/examples/strip_svg/strip_svg.cpp ${pc_flags} -o ${WORK}/strip_svg_pc)
set(ENV{LD_LIBRARY_PATH} "${prefix}/lib")
run(${WORK}/strip_svg_pc ${WORK}/strip_pc.svg)
check_svg(${WORK}/strip_pc.svg)
