# The portable reader: Qt 6, SDL2 and SDL2_mixer, libstdc++ and libgcc linked in, so that a book
# needs only what every X11 desktop has (glibc, the core X11/xcb client libraries, fontconfig,
# FreeType). scripts/build-portable builds the static toolkit and sound libraries and passes
# their prefixes in CMAKE_PREFIX_PATH.
#
# Defines the interface target quire_portable_platform, which src/platform links: the sound
# libraries, the Qt plugins a static build has to name, and QUIRE_SOUND_LINKED.

# Qt's printing support calls the CUPS client library directly. A portable book must open where
# CUPS is absent, so Qt's CUPS dependency is pointed at our own forwarding functions, which load
# the library at run time (src/portable/CupsOnDemand.cpp). Made before Qt's package looks for
# CUPS, so that its finder keeps this target.
add_library(Cups::Cups INTERFACE IMPORTED)
set_property(TARGET Cups::Cups PROPERTY INTERFACE_LINK_LIBRARIES quire_cups_on_demand)

find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport Test)
get_target_property(quire_qt_type Qt6::Core TYPE)
if(NOT quire_qt_type STREQUAL "STATIC_LIBRARY")
  message(FATAL_ERROR "QUIRE_PORTABLE needs a static Qt (scripts/build-portable builds one); "
                      "found ${quire_qt_type} at ${Qt6_DIR}")
endif()

# Libraries that only Qt uses and that a bare desktop (GTK 3 without Qt) lacks: their static
# archives take the place of the shared ones. libxkbcommon-x11 has no static archive in Debian;
# scripts/build-portable builds one into the prefix it passes.
set(QUIRE_PORTABLE_STATIC_LIBRARIES
    xcb-icccm xcb-image xcb-keysyms xcb-randr xcb-render-util xcb-sync xcb-xfixes xcb-shape
    xcb-xkb xcb-xinerama xcb-util xcb-xinput xkbcommon-x11
    CACHE STRING "Libraries linked from their static archives into the portable reader")

# A static archive names none of the libraries it needs; these are the ones among them that are
# static too, linked right behind it.
set(quire_archive_needs_xcb-image xcb-util)
set(quire_archive_needs_xkbcommon-x11 xcb-xkb)

# Sets `out` to the static archive (followed by the archives it needs) standing in for the
# shared library at `path`, or to "" when that library stays shared.
function(quire_static_archive_for path out)
  set(${out} "" PARENT_SCOPE)
  get_filename_component(file "${path}" NAME)
  foreach(name IN LISTS QUIRE_PORTABLE_STATIC_LIBRARIES)
    if(file MATCHES "^lib${name}\\.so(\\.[0-9.]+)?$")
      set(archives "")
      foreach(part IN ITEMS ${name} ${quire_archive_needs_${name}})
        find_library(quire_archive_${part} NAMES lib${part}.a NO_CACHE REQUIRED)
        list(APPEND archives "${quire_archive_${part}}")
      endforeach()
      set(${out} "${archives}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Rewrites every imported target made while Qt's package was found: a shared library from the
# list above becomes its static archive, in the target's location and in its link interface.
get_property(quire_imported DIRECTORY PROPERTY IMPORTED_TARGETS)
foreach(target IN LISTS quire_imported)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    foreach(property IMPORTED_LOCATION IMPORTED_LOCATION_RELEASE IMPORTED_LOCATION_NOCONFIG)
      get_target_property(location ${target} ${property})
      if(location)
        quire_static_archive_for("${location}" archives)
        if(archives)
          list(POP_FRONT archives archive)
          set_target_properties(${target} PROPERTIES ${property} "${archive}")
          set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${archives})
        endif()
      endif()
    endforeach()
  endif()
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(links)
    set(rewritten "")
    foreach(item IN LISTS links)
      if(item MATCHES "^/.*\\.so")
        quire_static_archive_for("${item}" archives)
        if(archives)
          set(item "${archives}")
        endif()
      endif()
      list(APPEND rewritten "${item}")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${rewritten}")
  endif()
endforeach()

# SDL with audio only and SDL2_mixer with built-in decoders, both static.
find_path(QUIRE_SDL2_INCLUDE_DIR SDL_mixer.h PATH_SUFFIXES SDL2 REQUIRED NO_CMAKE_SYSTEM_PATH
          NO_SYSTEM_ENVIRONMENT_PATH)
find_library(QUIRE_SDL2_MIXER_ARCHIVE libSDL2_mixer.a REQUIRED NO_CMAKE_SYSTEM_PATH
             NO_SYSTEM_ENVIRONMENT_PATH)
find_library(QUIRE_SDL2_ARCHIVE libSDL2.a REQUIRED NO_CMAKE_SYSTEM_PATH
             NO_SYSTEM_ENVIRONMENT_PATH)
set(SDL2_MIXER_INCLUDE_DIRS ${QUIRE_SDL2_INCLUDE_DIR})
# What the dynamic build's pkg-config target gives the tests and benchmarks that ask the mixer
# directly: here the static archives, which quire_platform brings.
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2_MIXER PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                       ${QUIRE_SDL2_INCLUDE_DIR})
set(SDL2_MIXER_CFLAGS_OTHER -D_REENTRANT)

find_package(Threads REQUIRED)
add_library(quire_portable_platform INTERFACE)
target_compile_definitions(quire_portable_platform INTERFACE QUIRE_SOUND_LINKED)
# The platforms: xcb for desktops, offscreen for the reader's own tests. GIF and JPEG pictures
# and CUPS printers are plugins too.
target_link_libraries(
  quire_portable_platform
  INTERFACE Qt6::QXcbIntegrationPlugin Qt6::QOffscreenIntegrationPlugin Qt6::QGifPlugin
            Qt6::QJpegPlugin Qt6::QCupsPrinterSupportPlugin ${QUIRE_SDL2_MIXER_ARCHIVE}
            ${QUIRE_SDL2_ARCHIVE} ${CMAKE_DL_LIBS} Threads::Threads m
            $<TARGET_OBJECTS:quire_older_glibc_math>)
target_link_options(quire_portable_platform INTERFACE -Wl,--wrap=hypot -Wl,--wrap=hypotf)

# The C++ run-time goes in too. libgcc stays shared: its static unwinder asks for glibc 2.35
# (_dl_find_object), while libgcc_s.so.1 is on every Linux system. A shared library whose
# functions end up unused (the accessibility headers' own library, say) is not named.
add_link_options(-static-libstdc++ -Wl,--as-needed)
# The toolkit's archives hold fat LTO objects. Left to itself the linker would run link-time
# optimisation on every program that uses them (each test takes minutes); only the reader asks
# for it (src/reader/CMakeLists.txt), the rest link the archives' ordinary code.
add_link_options(-fno-lto)

# Links target as the portable reader is linked: with link-time optimisation across the whole
# toolkit, for size (the -fno-lto above would win over -flto wherever it stood, so it comes
# off). gold's folding of identical code would save another 0.4 MiB, but gold also wraps the
# versioned reference src/portable/OlderGlibcMath.cpp makes to the old hypot, which then calls
# itself.
function(quire_link_like_the_portable_reader target)
  get_target_property(options ${target} LINK_OPTIONS)
  if(options)
    list(REMOVE_ITEM options -fno-lto)
    set_target_properties(${target} PROPERTIES LINK_OPTIONS "${options}")
  endif()
  target_link_options(${target} PRIVATE -flto=auto -Os)
endfunction()
