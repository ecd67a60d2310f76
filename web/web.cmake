# The browser's build: VARNOK's own sources built with emscripten into one module, put
# with the page's HTML, CSS and script into one index.html that needs nothing else (the
# program inlined, no network at run time), and the release zip of the page, its README,
# the licence, the example pair of each layout and the one-page pair sorted as a PDF.
#
# The module: one instance per run (MODULARIZE, run by the page with callMain, the
# runtime ended with the run), the WebAssembly inlined (SINGLE_FILE: a page opened from
# the disk may fetch no file of its own), the plots in the in-memory file system.
include(packaging/crlf.cmake)
target_link_options(VARNOK PRIVATE
  -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=VarnokModule -sINVOKE_RUN=0 -sEXIT_RUNTIME=1
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','ENV']"
  --post-js ${PROJECT_SOURCE_DIR}/web/memfs.js)
set_property(TARGET VARNOK APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/memfs.js)

set(VARNOK_WEB_SOURCES ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/page.css
  ${PROJECT_SOURCE_DIR}/web/page.js)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/web -DPROGRAM=$<TARGET_FILE:VARNOK>
    -DVERSION=${PROJECT_VERSION} -DOUTPUT=${CMAKE_BINARY_DIR}/index.html -P ${PROJECT_SOURCE_DIR}/web/assemble.cmake
  DEPENDS VARNOK ${VARNOK_WEB_SOURCES} ${PROJECT_SOURCE_DIR}/web/assemble.cmake
  COMMENT "Putting the page together: index.html")

# The zip: one folder, varnok-VERSION-web, as the Windows one is.
set(zipdir varnok-${PROJECT_VERSION}-web)
set(zip ${CMAKE_BINARY_DIR}/${zipdir}.zip)
set(zipfiles ${zipdir}/index.html ${zipdir}/README.TXT ${zipdir}/LICENSE.TXT)
foreach(layout .ps .eps -3pages.ps)
  list(APPEND zipfiles ${zipdir}/examples/board-fill${layout} ${zipdir}/examples/board-nofill${layout})
endforeach()
list(APPEND zipfiles ${zipdir}/examples/board-sorted.pdf)
# The texts with CR LF line ends, as every editor on Windows shows them.
foreach(text web/README.txt:README.TXT LICENSE:LICENSE.TXT)
  string(REPLACE ":" ";" pair ${text})
  list(GET pair 0 source)
  list(GET pair 1 name)
  varnok_crlf(${source} ${CMAKE_BINARY_DIR}/web/${name})
endforeach()
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zipdir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zipdir}/examples
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/index.html ${zipdir}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/web/README.TXT ${CMAKE_BINARY_DIR}/web/LICENSE.TXT ${zipdir}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/examples ${zipdir}/examples
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${zipfiles}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/web/README.TXT ${CMAKE_BINARY_DIR}/web/LICENSE.TXT
  COMMENT "Packing ${zipdir}.zip")
add_custom_target(web ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${zip})
