# The interface font: the CJK face the design font "宋体" is mapped to, cut down at build time to
# the glyphs of the texts the windows show, so that the program keeps its look on a machine
# without CJK fonts. It is made from Debian's fonts-noto-cjk with Debian's fontTools
# (python3-fonttools); neither is needed to run the program.
#
# quilmar_interface_font() sets QUILMAR_INTERFACE_FONT_DIR (the folder of the made fonts) and
# QUILMAR_INTERFACE_FONTS (their paths) in the caller's scope.

# Debian's own Python: the one first on PATH may be another one, without fontTools.
set(QUILMAR_FONT_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with fontTools (python3-fonttools)")
set(QUILMAR_CJK_FONT_DIR /usr/share/fonts/opentype/noto CACHE PATH
    "Folder of NotoSansCJK-Regular.ttc and NotoSansCJK-Bold.ttc (fonts-noto-cjk)")

execute_process(COMMAND ${QUILMAR_FONT_PYTHON} -c "import fontTools.subset"
                RESULT_VARIABLE font_python_lacks_fonttools OUTPUT_QUIET ERROR_QUIET)
if(font_python_lacks_fonttools)
  message(FATAL_ERROR "${QUILMAR_FONT_PYTHON} cannot import fontTools, which makes the interface "
                      "font: install python3-fonttools (scripts/setup) or set QUILMAR_FONT_PYTHON")
endif()

# Inside the function CMAKE_CURRENT_LIST_DIR is the caller's folder.
set(interface_font_sources ${CMAKE_CURRENT_LIST_DIR})

function(quilmar_interface_font)
  # Every text a window shows is written in these sources, or in the pictures.
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS
    LIST_DIRECTORIES false
    ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/app/*.in
    ${PROJECT_SOURCE_DIR}/common/*.cpp ${PROJECT_SOURCE_DIR}/common/*.h
    ${PROJECT_SOURCE_DIR}/files/*.cpp ${PROJECT_SOURCE_DIR}/files/*.h
    ${PROJECT_SOURCE_DIR}/protocol/*.cpp ${PROJECT_SOURCE_DIR}/protocol/*.h
    ${PROJECT_SOURCE_DIR}/serial/*.cpp ${PROJECT_SOURCE_DIR}/serial/*.h
    ${PROJECT_SOURCE_DIR}/session/*.cpp ${PROJECT_SOURCE_DIR}/session/*.h
    ${PROJECT_SOURCE_DIR}/production/*.cpp ${PROJECT_SOURCE_DIR}/production/*.h
    ${PROJECT_SOURCE_DIR}/linktest/*.cpp ${PROJECT_SOURCE_DIR}/linktest/*.h
    ${PROJECT_SOURCE_DIR}/cli/*.cpp ${PROJECT_SOURCE_DIR}/cli/*.h
    ${PROJECT_SOURCE_DIR}/translations/*.ts
    ${PROJECT_SOURCE_DIR}/assets/*.svg)
  # The web links as configured may hold texts of their own.
  list(APPEND texts ${PROJECT_BINARY_DIR}/generated/WebLinks.h)

  set(font_dir ${PROJECT_BINARY_DIR}/interface-font)
  set(fonts "")
  set(records "")
  set(script ${interface_font_sources}/make_subset.py)
  set(licence ${interface_font_sources}/OFL.txt)
  foreach(style Regular Bold)
    set(collection ${QUILMAR_CJK_FONT_DIR}/NotoSansCJK-${style}.ttc)
    if(NOT EXISTS ${collection})
      message(FATAL_ERROR "${collection} is missing, which the interface font is made from: install "
                          "fonts-noto-cjk (scripts/setup) or set QUILMAR_CJK_FONT_DIR")
    endif()
    set(font ${font_dir}/QuilmarMonoCJK-${style}.otf)
    # The record of what the font was made from is touched at every run; the font is rewritten
    # only when that changed, so an edit that shows no new character rebuilds nothing after it.
    add_custom_command(OUTPUT ${font}.made-from BYPRODUCTS ${font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
      COMMAND ${QUILMAR_FONT_PYTHON} ${script}
              --collection ${collection} --face "Noto Sans Mono CJK SC"
              --family "Quilmar Mono CJK" --style ${style}
              --licence ${licence} --output ${font} ${texts}
      DEPENDS ${script} ${licence} ${collection} ${texts}
      COMMENT "Checking the interface font (${style})"
      VERBATIM)
    list(APPEND fonts ${font})
    list(APPEND records ${font}.made-from)
  endforeach()
  add_custom_target(quilmar_interface_font DEPENDS ${records})
  set(QUILMAR_INTERFACE_FONT_DIR ${font_dir} PARENT_SCOPE)
  set(QUILMAR_INTERFACE_FONTS ${fonts} PARENT_SCOPE)
endfunction()
