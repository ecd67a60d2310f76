# What `make install` puts in place and the Debian package holds: the program, a lower-case
# name for it, their manual page, the copyright file and the changelog, the last three
# compressed as Debian has them (gzip -9n: the best compression, no timestamp).
include(GNUInstallDirs)
set(varnok_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/varnok)

install(TARGETS VARNOK RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(CREATE_LINK VARNOK ${CMAKE_BINARY_DIR}/varnok SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/varnok DESTINATION ${CMAKE_INSTALL_BINDIR})

find_program(GZIP_PROGRAM gzip REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
set(varnok_gzipped)
foreach(source doc/VARNOK.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(copy ${CMAKE_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${copy}
    COMMAND ${GZIP_PROGRAM} -9nf ${copy}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND varnok_gzipped ${copy}.gz)
endforeach()
add_custom_target(gzipped_docs ALL DEPENDS ${varnok_gzipped})
file(CREATE_LINK VARNOK.1.gz ${CMAKE_BINARY_DIR}/packaging/varnok.1.gz SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/VARNOK.1.gz ${CMAKE_BINARY_DIR}/packaging/varnok.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${varnok_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnok)
set(CPACK_PACKAGE_VENDOR "VARNOK")
set(CPACK_PACKAGE_CONTACT "VARNOK maintainers <varnok@maintainers.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sort EAGLE PostScript plots so that the drills show")
set(CPACK_PACKAGE_DESCRIPTION
  "VARNOK takes two PostScript plots of the same printed-circuit board made by
EAGLE 4.11, one with the plot option FILL PADS enabled and one with it
disabled, and writes a third in which the drawing objects are regrouped by
kind: the lines, arcs, bars and circles of the first plot, then the squares,
octagons, pies and holes of the second. The holes are drawn last, white on top
of everything, so that every drill shows when the board is printed for toner
transfer or photo exposure.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
