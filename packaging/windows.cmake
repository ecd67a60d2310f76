# The Windows program and its release. VARNOK.exe carries an application manifest and the
# version information Explorer shows (packaging/VARNOK.rc.in, the MinGW resource compiler).
# The release is a zip of one folder, varnok-VERSION-win64, that holds VARNOK.exe
# (stripped), its text manual VARNOK.TXT, a README for Windows users, the licence and the
# example pair of each layout and the sorted one-page pair as PDF in examples\, every text with CR LF line ends so that every
# Windows editor shows it as it is meant.
include(packaging/crlf.cmake)
enable_language(RC)
set(VARNOK_VENDOR "The VARNOK developers")
set(VARNOK_DESCRIPTION "Sorts the PostScript plots of an EAGLE 4.11 board so that the drills show")
set(VARNOK_COPYRIGHT "Copyright (c) 2026 The VARNOK developers")
set(VARNOK_MANIFEST ${CMAKE_BINARY_DIR}/windows/VARNOK.exe.manifest)
configure_file(packaging/VARNOK.exe.manifest ${VARNOK_MANIFEST} @ONLY)
configure_file(packaging/VARNOK.rc.in ${CMAKE_BINARY_DIR}/windows/VARNOK.rc @ONLY)
target_sources(VARNOK PRIVATE ${CMAKE_BINARY_DIR}/windows/VARNOK.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/windows/VARNOK.rc APPEND PROPERTY OBJECT_DEPENDS ${VARNOK_MANIFEST})

install(TARGETS VARNOK RUNTIME DESTINATION .)
# Each text goes in with CR LF line ends, as NAME.
foreach(text doc/VARNOK.TXT:VARNOK.TXT packaging/README-windows.txt:README.TXT LICENSE:LICENSE.TXT)
  string(REPLACE ":" ";" pair ${text})
  list(GET pair 0 source)
  list(GET pair 1 name)
  varnok_crlf(${source} ${CMAKE_BINARY_DIR}/windows/${name})
  install(FILES ${CMAKE_BINARY_DIR}/windows/${name} DESTINATION .)
endforeach()
foreach(layout .ps .eps -3pages.ps)
  install(FILES examples/board-fill${layout} examples/board-nofill${layout} DESTINATION examples)
endforeach()
install(FILES examples/board-sorted.pdf DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME varnok)
set(CPACK_PACKAGE_VENDOR "VARNOK")
set(CPACK_PACKAGE_FILE_NAME varnok-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
