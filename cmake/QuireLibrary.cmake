# quire_library(NAME DIR LINKS...): a static library of every .cpp in DIR but main.cpp. While a layer has
# no sources yet it is an interface library, so the tree configures at every step.
function(quire_library name dir)
  file(GLOB lib_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER lib_sources EXCLUDE REGEX "/main\\.cpp$")  # a program's entry stays out
  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
  endif()
endfunction()
