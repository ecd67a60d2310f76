# The Windows release: a zip of one folder, varnok-VERSION-win64, that holds VARNOK.exe
# (stripped), its text manual VARNOK.TXT and the README, both with CR LF line ends so that
# every Windows editor shows them as they are meant.
install(TARGETS VARNOK RUNTIME DESTINATION .)
configure_file(doc/VARNOK.TXT ${CMAKE_BINARY_DIR}/windows/VARNOK.TXT @ONLY NEWLINE_STYLE CRLF)
configure_file(README.md ${CMAKE_BINARY_DIR}/windows/README.md @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/windows/VARNOK.TXT ${CMAKE_BINARY_DIR}/windows/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME varnok)
set(CPACK_PACKAGE_VENDOR "VARNOK")
set(CPACK_PACKAGE_FILE_NAME varnok-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)
