# vorlane_web_asset(<source file> <destination>)
#
# Puts <source file> into the web release folder (VORLANE_WEB_RELEASE, build/web-mobile) at
# <destination>, a path inside that folder, e.g.
#   vorlane_web_asset(${VORLANE_ROOT}/resources/textures/catalogue.json assets/main/catalogue.json)
# The copy is redone when the source changes. Call it from any CMakeLists.txt of the wasm build
# after `include(${VORLANE_ROOT}/webapp/web_asset.cmake)`; the copies are created at the end of
# configuration, so the calling directory may come before or after webapp/. A file the engine
# must fetch also needs its entry in the bundle's config.json (see webapp/BUNDLES.md).
include_guard(GLOBAL)

function(vorlane_web_asset source destination)
  get_filename_component(source_abs "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "^/+" "" destination "${destination}")
  if(destination MATCHES "(^|/)\\.\\.(/|$)")
    message(FATAL_ERROR "vorlane_web_asset: destination leaves the release folder: ${destination}")
  endif()
  get_property(known GLOBAL PROPERTY VORLANE_WEB_ASSET_DESTINATIONS)
  if("${destination}" IN_LIST known)
    message(FATAL_ERROR "vorlane_web_asset: ${destination} is given twice")
  endif()
  set_property(GLOBAL APPEND PROPERTY VORLANE_WEB_ASSET_DESTINATIONS "${destination}")
  set_property(GLOBAL APPEND PROPERTY VORLANE_WEB_ASSET_SOURCES "${source_abs}")
endfunction()

# vorlane_web_output(<destination>...)
#
# Names files that another rule writes into the web release folder (the engine's link, the
# polyfills), so that the release rules below keep them.
function(vorlane_web_output)
  set_property(GLOBAL APPEND PROPERTY VORLANE_WEB_OUTPUTS ${ARGN})
endfunction()

# Called once, deferred to the end of the top-level directory: one copy rule per registered file
# and the target `vorlane_web_release` (part of ALL) that brings the folder up to date. When the
# whole build owns the folder (VORLANE_WEB_RELEASE_OWNED), a file in it that no rule writes any
# more, say an asset since removed, is deleted: the shell embeds every file of the folder.
function(_vorlane_web_release_rules)
  get_property(destinations GLOBAL PROPERTY VORLANE_WEB_ASSET_DESTINATIONS)
  get_property(sources GLOBAL PROPERTY VORLANE_WEB_ASSET_SOURCES)
  get_property(owned GLOBAL PROPERTY VORLANE_WEB_RELEASE_OWNED)
  if(owned)
    get_property(outputs GLOBAL PROPERTY VORLANE_WEB_OUTPUTS)
    file(GLOB_RECURSE present RELATIVE ${VORLANE_WEB_RELEASE} ${VORLANE_WEB_RELEASE}/*)
    foreach(file ${present})
      if(NOT file IN_LIST destinations AND NOT file IN_LIST outputs)
        message(STATUS "web release: removing ${file}, which is no longer part of it")
        file(REMOVE ${VORLANE_WEB_RELEASE}/${file})
      endif()
    endforeach()
  endif()
  set(outputs "")
  list(LENGTH destinations count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET sources ${i} source)
      list(GET destinations ${i} destination)
      set(output ${VORLANE_WEB_RELEASE}/${destination})
      add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
        DEPENDS ${source}
        VERBATIM)
      list(APPEND outputs ${output})
    endforeach()
  endif()
  add_custom_target(vorlane_web_release ALL DEPENDS ${outputs})
  get_property(depends GLOBAL PROPERTY VORLANE_WEB_RELEASE_DEPENDS)
  if(depends)
    add_dependencies(vorlane_web_release ${depends})
  endif()
endfunction()
