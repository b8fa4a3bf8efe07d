# Read by cpack for each generator: the Debian package carries stripped
# programs, as Debian wants them; the archives keep them as built.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_STRIP_FILES ON)
endif()
