# quire_library(NAME DIR LINKS...): a static library of every .cpp in DIR but main.cpp, which is
# a program's entry. A source whose name ends in Posix.cpp or Windows.cpp is one system's half of
# a unit and is built only for that system.
function(quire_library name dir)
  file(GLOB lib_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER lib_sources EXCLUDE REGEX "/main\\.cpp$")
  if(WIN32)
    list(FILTER lib_sources EXCLUDE REGEX "Posix\\.cpp$")
  else()
    list(FILTER lib_sources EXCLUDE REGEX "Windows\\.cpp$")
  endif()
  add_library(${name} STATIC ${lib_sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
