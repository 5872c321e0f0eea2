# The Windows build: both programs carry their version information, the window its icon and the
# GUI subsystem (no console opens beside it); `cmake --install` lays out the portable folder that
# scripts/windows zips, the programs at its top, where they keep their settings, log and data.
# Included by the top CMakeLists.txt on WIN32.

# The icon is drawn from the SVG by the icon tool of a build for this machine (a cross-build
# cannot run its own): QUILMAR_HOST_TOOLS names that build's folder.
set(QUILMAR_HOST_TOOLS "" CACHE PATH "A native build folder holding quilmar-render-icon")
find_program(QUILMAR_RENDER_ICON quilmar-render-icon HINTS ${QUILMAR_HOST_TOOLS} NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(windows_icon ${CMAKE_CURRENT_BINARY_DIR}/quilmar.ico)
if(QUILMAR_RENDER_ICON)
  set(ico_sizes 16 24 32 48 64 256)
  set(ico_pictures)
  foreach(size ${ico_sizes})
    list(APPEND ico_pictures ${CMAKE_CURRENT_BINARY_DIR}/ico/${size}x${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${windows_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/ico
    COMMAND ${QUILMAR_RENDER_ICON} ${PROJECT_SOURCE_DIR}/assets/logo.svg
            ${CMAKE_CURRENT_BINARY_DIR}/ico ${ico_sizes}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_ico.py ${windows_icon}
            ${ico_pictures}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/logo.svg ${CMAKE_CURRENT_LIST_DIR}/make_ico.py
    COMMENT "Drawing the Windows icon"
    VERBATIM)
else()
  message(WARNING "No quilmar-render-icon in QUILMAR_HOST_TOOLS: the programs get no icon")
endif()

function(quilmar_version_resource target description with_icon)
  set(QUILMAR_RC_NAME ${target})
  set(QUILMAR_RC_DESCRIPTION "${description}")
  set(QUILMAR_RC_ICON "")
  if(with_icon AND QUILMAR_RENDER_ICON)
    set(QUILMAR_RC_ICON "1 ICON \"${windows_icon}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  if(QUILMAR_FILE_VERSION STREQUAL "")
    # A build without version information carries none, but keeps its icon.
    file(WRITE ${rc} "${QUILMAR_RC_ICON}\n")
  else()
    quilmar_version_numbers(QUILMAR_RC_VERSION)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${rc} @ONLY)
  endif()
  target_sources(${target} PRIVATE ${rc})
  if(with_icon AND QUILMAR_RENDER_ICON)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${windows_icon})
  endif()
endfunction()

# FILEVERSION wants four numbers: 0.1.0 is 0,1,0,0.
function(quilmar_version_numbers out)
  string(REGEX MATCHALL "[0-9]+" parts "${QUILMAR_FILE_VERSION}")
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(SUBLIST parts 0 4 parts)
  list(JOIN parts "," numbers)
  set(${out} ${numbers} PARENT_SCOPE)
endfunction()

set_target_properties(quilmar PROPERTIES WIN32_EXECUTABLE ON)
quilmar_version_resource(quilmar "Quilmar module configuration" ON)
quilmar_version_resource(quilmar-cli "Quilmar module configuration, command line" OFF)

install(TARGETS quilmar quilmar-cli RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/guide.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION licenses RENAME quilmar.txt)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/font/OFL.txt DESTINATION licenses
        RENAME interface-font-OFL.txt)
