# quire_library(NAME DIR LINKS...): a static library of every .cpp in DIR but main.cpp, which is
# a program's entry.
function(quire_library name dir)
  file(GLOB lib_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER lib_sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${lib_sources})
  target_link_libraries(${name} PUBLIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()
