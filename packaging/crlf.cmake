# varnok_crlf(SOURCE DESTINATION): writes the text SOURCE to DESTINATION with CR LF line
# ends, as every editor on Windows shows it, and configures again when SOURCE changes.
# The Windows zip and the browser page's zip take their texts so.
function(varnok_crlf source destination)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${destination} "${content}")
endfunction()
