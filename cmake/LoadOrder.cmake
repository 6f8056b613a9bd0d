# Start-up of the desktop app: the order in which the dynamic loader takes its libraries.
#
# WebKitGTK and the ~170 libraries it brings in are linked "now": before main() the loader resolves
# each of their ~72,000 symbol references, looking the name up library by library in load order
# until one defines it. That order is the executable's own list of libraries first, then theirs,
# breadth first. Left to the link line, the libraries that answer most of those look-ups load late:
# the speech synthesis voice WebKit links (flite's cmu_time_awb) holds ~31,000 references to its own
# tables from about the 50th place, so each of them first passes 50 other hash tables. Named at the
# front of the executable's list, those look-ups end at the first or the first few tables: process
# start to main() went from ~95-110 to ~80 ms on a shared 15-core machine.
#
# The front is made of libraries WebKit loads anyway, in the order of how many look-ups each
# answers (counted from `readelf -r` and `nm -D` over the whole load order, as LD_DEBUG=scopes
# shows it): nothing more is loaded, and no name binds to another library than before, since none
# of these defines a name that a library ahead of it in the old order defines as well.
set(VORLANE_LOAD_FIRST
  libflite_cmu_time_awb.so
  libjavascriptcoregtk-4.1.so
  libepoxy.so
  libglib-2.0.so
  libstdc++.so
  libsqlite3.so
  libwebkit2gtk-4.1.so
  libgobject-2.0.so
  libyuv.so
  libgio-2.0.so
  libgtk-3.so)

# vorlane_load_first(<target> <library>): <target> loads first those of VORLANE_LOAD_FIRST that
# <library> (a shared library's path) loads, as `ldd` finds them, in that order. Libraries that are
# not there are left out, so another system links as before.
function(vorlane_load_first target library)
  execute_process(COMMAND ldd ${library} OUTPUT_VARIABLE deps ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(STATUS "Load order of ${target}: ldd cannot read ${library}; left to the link line")
    return()
  endif()
  set(first "")
  foreach(name ${VORLANE_LOAD_FIRST})
    string(REPLACE "." "\\." pattern "${name}")
    string(REPLACE "+" "\\+" pattern "${pattern}")
    if(deps MATCHES "=> (/[^ \n]*/${pattern}[.0-9]*) ")
      list(APPEND first ${CMAKE_MATCH_1})
    elseif(library MATCHES "/${pattern}$")
      list(APPEND first ${library})
    endif()
  endforeach()
  if(first)
    # As given, and kept even though the executable calls none of them directly.
    target_link_libraries(${target} PRIVATE "-Wl,--push-state,--no-as-needed" ${first} "-Wl,--pop-state")
  endif()
endfunction()
