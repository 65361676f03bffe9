# `cmake --install` layout and the Debian package (`cpack -G DEB`).
#   bin/quire                                      the book tool
#   libexec/quire/quire-reader                     the reader, found by quire relative to itself
#   libexec/quire/quire-reader.exe                 the Windows reader (when scripts/build-windows
#                                                  built it), for quire make --for windows
#   libexec/quire/quire-picture                    pictures for quire export and import
#   libexec/quire/quire-epub                       export and import, which quire hands over
#   bin/quire-reader -> ../libexec/quire/quire-reader  the reader on PATH, as its box and man page say
#   share/man/man1/quire.1.gz, quire-reader.1.gz   manual pages, compressed as Debian's policy asks
#   share/applications/quire.desktop               "Open With" for a received book, run bit or not
#   share/icons/hicolor/scalable/apps/quire.svg    its icon
#   share/doc/quire/copyright, changelog.gz        the package's licence and history
#   share/lintian/overrides/quire                  the portable build's embedded libraries, said
#   share/bash-completion/completions/quire        bash completion
#   share/zsh/vendor-completions/_quire            zsh completion
# Nothing is stripped here: a packager strips (CPack below does, for the .deb).
# Debian keeps a package's documents under its own (lower-case) name.
set(quire_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quire)
install(TARGETS quire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quire-epub RUNTIME DESTINATION ${QUIRE_READER_INSTALL_DIR})
if(TARGET quire-reader)
  install(TARGETS quire-reader RUNTIME DESTINATION ${QUIRE_READER_INSTALL_DIR})
endif()
# The Windows reader, cross-built by scripts/build-windows, beside the Linux one, where
# `quire make --for windows` finds it; left out of an installation when it was not built.
set(QUIRE_WINDOWS_READER ${PROJECT_SOURCE_DIR}/build-windows/bin/quire-reader.exe
    CACHE FILEPATH "The Windows reader installed beside the Linux one")
install(PROGRAMS ${QUIRE_WINDOWS_READER} DESTINATION ${QUIRE_READER_INSTALL_DIR} OPTIONAL)
if(TARGET quire-picture)
  install(TARGETS quire-picture RUNTIME DESTINATION ${QUIRE_READER_INSTALL_DIR})
endif()

# Manual pages and the changelog are installed compressed with gzip -9n: no name or time in the
# header, so the same sources give the same package bytes.
set(quire_packaging_dir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${quire_packaging_dir})
set(quire_gzipped)
# The package's maintainer, in the control file and the changelog alike: whoever builds a
# package to hand on sets their own address here.
set(QUIRE_PACKAGE_MAINTAINER "Quire maintainers <maintainers@quire.example.org>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${quire_packaging_dir}/changelog @ONLY)
foreach(source ${PROJECT_SOURCE_DIR}/docs/man/quire.1 ${PROJECT_SOURCE_DIR}/docs/man/quire-reader.1
               ${quire_packaging_dir}/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${quire_packaging_dir}/${name}.gz)
  add_custom_command(OUTPUT ${output}
                     COMMAND gzip -9nc ${source} > ${output}
                     DEPENDS ${source} VERBATIM)
  list(APPEND quire_gzipped ${output})
endforeach()
add_custom_target(quire_packaging_files ALL DEPENDS ${quire_gzipped})
install(FILES ${quire_packaging_dir}/quire.1.gz ${quire_packaging_dir}/quire-reader.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${quire_packaging_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${quire_doc_dir})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quire.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quire.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
if(TARGET quire-reader)
  # A relative link, so that the installed tree may be moved (DESTDIR, a package).
  file(RELATIVE_PATH reader_from_bin ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${QUIRE_READER_INSTALL_DIR}/quire-reader)
  file(CREATE_LINK ${reader_from_bin} ${quire_packaging_dir}/quire-reader SYMBOLIC)
  install(FILES ${quire_packaging_dir}/quire-reader DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/completions/quire.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quire)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_quire
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${quire_doc_dir})
if(QUIRE_PORTABLE)
  # Why the portable programs carry libraries of their own, for lintian.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides-portable
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quire)
endif()

set(CPACK_PACKAGE_NAME quire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUIRE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "books that are their own reader: the reader and the book tool")
# CPack puts the summary on the Description line and indents this text beneath it.
set(CPACK_PACKAGE_DESCRIPTION
    "A Quire book is one executable file: the reader program with the book behind
it. Running the file opens the book in one window, with its chapter list,
pictures, sounds, find, print and copy. quire makes, lists, checks, searches,
unpacks and rehosts such books, and exports and imports EPUB; quire-reader
opens the book behind any program in place, and the desktop entry opens a
received book whether or not it may be run.")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The reader opens SDL and its mixer at the first sound (dlopen), which shlibdeps cannot see;
# fonts and the General MIDI sound font are data it looks for at run time. The portable reader
# carries SDL and its mixer inside, and so does every book the package then makes; its mixer
# still loads FluidSynth (MIDI) and opusfile at run time, which the picture helper's judge needs
# to hear a book's sounds as the reader will.
if(QUIRE_PORTABLE)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfluidsynth3, libopusfile0")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsdl2-mixer-2.0-0")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, timgm6mb-soundfont")
include(CPack)
