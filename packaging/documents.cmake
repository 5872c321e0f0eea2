# The Chinese manual pages and the user's guide, compressed as Debian keeps them (gzip -9n: no
# name and no time stamp in the gzip, so that the same page makes the same file). Included by the
# top CMakeLists.txt after include(GNUInstallDirs); the outputs are made in its binary folder, the
# pages under zh_CN/ so that their names differ from the English pages' quilmar.1.gz and others.
set(translated_documents)
foreach(page quilmar.1 quilmar-cli.1 quilmar-vmodule.1)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/zh_CN/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/zh_CN
    COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/zh_CN/${page}
            > ${CMAKE_CURRENT_BINARY_DIR}/zh_CN/${page}.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/zh_CN/${page}
    VERBATIM)
  list(APPEND translated_documents ${CMAKE_CURRENT_BINARY_DIR}/zh_CN/${page}.gz)
endforeach()
install(FILES ${translated_documents} DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)

add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/guide.md.gz
  COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/guide.md > ${CMAKE_CURRENT_BINARY_DIR}/guide.md.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/guide.md
  VERBATIM)
list(APPEND translated_documents ${CMAKE_CURRENT_BINARY_DIR}/guide.md.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/guide.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(translated_documents ALL DEPENDS ${translated_documents})
