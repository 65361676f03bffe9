# `cmake --install` layout and the Debian package (`cpack -G DEB`).
#   bin/quire                                      the book tool
#   libexec/quire/quire-reader                     the reader, found by quire relative to itself
#   libexec/quire/quire-reader.exe                 the Windows reader (when scripts/build-windows
#                                                  built it), for quire make --for windows
#   libexec/quire/quire-picture                    pictures for quire export and import
#   share/man/man1/quire.1, quire-reader.1         manual pages
#   share/bash-completion/completions/quire        bash completion
#   share/zsh/vendor-completions/_quire            zsh completion
# Nothing is stripped here: a packager strips (CPack below does, for the .deb).
install(TARGETS quire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/quire.1 ${PROJECT_SOURCE_DIR}/docs/man/quire-reader.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/completions/quire.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quire)
install(FILES ${PROJECT_SOURCE_DIR}/completions/_quire
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME quire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quire maintainers <quire@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "books that are their own reader: the reader and the book tool")
set(CPACK_PACKAGE_DESCRIPTION
    "quire makes, lists, checks, unpacks and searches books that are their own reader program.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The reader opens SDL and its mixer at the first sound (dlopen), which shlibdeps cannot see;
# fonts and the General MIDI sound font are data it looks for at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, timgm6mb-soundfont")
include(CPack)
