# Keeps the libraries' walls: run as cmake -DSOURCE_DIR=<project> -P check_layers.cmake.
#
# 1. A header under src/platform/<lib>/detail/ is included only from inside
#    <lib>: its own sources (src/platform/<lib>/) and its own tests
#    (tests/platform/<lib>/); every other file, the fuzz harnesses too, uses
#    the library's face.
# 2. A library under src/platform/, src/tables or src/product includes
#    "platform/<other>/..." only when its CMakeLists.txt links vantor_<other>:
#    every arrow between the libraries is a target_link_libraries line.
# Fails with the offending file and include for each break.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(libraries math decimal text scan console files)
set(breaks 0)

# The vantor_* targets one CMakeLists.txt links to, minus vantor_ (its arrows).
function(arrows_of cmake_file out)
  file(READ ${cmake_file} text)
  string(REGEX MATCHALL "target_link_libraries\\([^)]*\\)" links "${text}")
  set(found "")
  foreach(link IN LISTS links)
    string(REGEX MATCHALL "vantor_[a-z_]+" names "${link}")
    list(REMOVE_AT names 0)  # the target itself
    foreach(name IN LISTS names)
      string(REGEX REPLACE "^vantor_" "" name ${name})
      list(APPEND found ${name})
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
     ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
     ${SOURCE_DIR}/examples/*.h ${SOURCE_DIR}/examples/*.cpp)

foreach(source IN LISTS sources)
  # The library (or domain folder) the file belongs to, and its arrows.
  set(home "")
  set(arrows "")
  if(source MATCHES "^src/platform/([a-z]+)/")
    set(home ${CMAKE_MATCH_1})
    arrows_of(${SOURCE_DIR}/src/platform/${home}/CMakeLists.txt arrows)
  elseif(source MATCHES "^src/(tables|product)/")
    set(home ${CMAKE_MATCH_1})
    arrows_of(${SOURCE_DIR}/src/${home}/CMakeLists.txt arrows)
  elseif(source MATCHES "^tests/platform/([a-z]+)/")
    set(home test_of_${CMAKE_MATCH_1})
  endif()

  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"platform/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "\"platform/([a-z]+)/([^\"]*)\"" path "${line}")
    if(NOT path)
      message(SEND_ERROR "${source}: ${line}: not a header of a platform library")
      math(EXPR breaks "${breaks} + 1")
      continue()
    endif()
    set(lib ${CMAKE_MATCH_1})
    set(rest ${CMAKE_MATCH_2})
    if(rest MATCHES "^detail/")
      set(allowed FALSE)
      if(home STREQUAL lib OR home STREQUAL "test_of_${lib}")
        set(allowed TRUE)
      endif()
      if(NOT allowed)
        message(SEND_ERROR "${source}: includes ${path}, a detail header of platform/${lib}")
        math(EXPR breaks "${breaks} + 1")
      endif()
    endif()
    if(home AND NOT home MATCHES "^test_of_" AND NOT lib STREQUAL home)
      list(FIND arrows ${lib} at)
      if(at LESS 0)
        message(SEND_ERROR "${source}: includes ${path}, but vantor_${home} does not link vantor_${lib}")
        math(EXPR breaks "${breaks} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(breaks GREATER 0)
  message(FATAL_ERROR "${breaks} include(s) cross a library's wall")
endif()
message(STATUS "Every include keeps to the libraries' walls (${CMAKE_CURRENT_LIST_FILE})")
