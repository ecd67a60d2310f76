# What `make install` puts in place, and the Debian package (debian/) through it: the
# program, a lower-case name for it, their manual page, the licence and the example pairs
# to try it on.
include(GNUInstallDirs)

install(TARGETS VARNOK RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(CREATE_LINK VARNOK ${CMAKE_BINARY_DIR}/varnok SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/varnok DESTINATION ${CMAKE_INSTALL_BINDIR})

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK VARNOK.1 ${CMAKE_BINARY_DIR}/packaging/varnok.1 SYMBOLIC)
install(FILES ${PROJECT_SOURCE_DIR}/doc/VARNOK.1 ${CMAKE_BINARY_DIR}/packaging/varnok.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/varnok)
file(GLOB examples ${PROJECT_SOURCE_DIR}/examples/*.ps ${PROJECT_SOURCE_DIR}/examples/*.eps
  ${PROJECT_SOURCE_DIR}/examples/*.pdf)
install(FILES ${examples} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/varnok/examples)
