# What `cmake --install build --prefix P` puts where: the program in P/bin, its install
# folder (the build's install/: content, fonts, sounds and pictures) as P/share/storybook,
# the menu entry in P/share/applications and the icon in P/share/icons/hicolor. The program
# finds the install folder from its own location (host/host_setup.cpp), so any prefix works.

include(GNUInstallDirs)

set(STORYBOOK_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/storybook)
install(TARGETS storybook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The alert dialog's helper program, which the desktop host starts from its own folder.
install(TARGETS storybook-alert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web view's helper program is installed here too, beside the program that starts it:
# its own install(TARGETS ... RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}) goes below.

install(DIRECTORY ${STORYBOOK_INSTALL_DIR}/ DESTINATION ${STORYBOOK_SHARE_DIR})

# The program looks for its install folder at this path from the folder it runs from.
file(RELATIVE_PATH STORYBOOK_SHARE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/storybook)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/host/host_setup.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS STORYBOOK_SHARE_FROM_BIN="${STORYBOOK_SHARE_FROM_BIN}")

install(FILES ${PROJECT_SOURCE_DIR}/packaging/storybook.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon, drawn from content/pictures/appIcon.lib (256 x 256 design units) at the sizes
# desktops look for: each entry is the size in pixels | the scale, size / 256 (exact).
set(STORYBOOK_ICON_SIZES "16|0.0625" "22|0.0859375" "24|0.09375" "32|0.125" "48|0.1875" "64|0.25"
  "128|0.5" "256|1" "512|2")
set(STORYBOOK_ICON_LIBRARY ${PROJECT_SOURCE_DIR}/content/pictures/appIcon.lib)
set(STORYBOOK_ICON_TOOL render_picture)
set(STORYBOOK_ICON_FILES)
foreach(entry ${STORYBOOK_ICON_SIZES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 size)
  list(GET parts 1 scale)
  set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  set(png ${dir}/storybook.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${STORYBOOK_ICON_TOOL} --fonts ${STORYBOOK_INSTALL_DIR}/fonts --scale ${scale} --size 256x256
            ${STORYBOOK_ICON_LIBRARY} icon ${png}
    DEPENDS ${STORYBOOK_ICON_LIBRARY} render_picture
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND STORYBOOK_ICON_FILES ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The same drawing as SVG, for desktops that scale icons themselves.
set(svg ${CMAKE_BINARY_DIR}/icons/scalable/storybook.svg)
add_custom_command(OUTPUT ${svg}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/scalable
  COMMAND ${STORYBOOK_ICON_TOOL} --fonts ${STORYBOOK_INSTALL_DIR}/fonts --size 256x256 ${STORYBOOK_ICON_LIBRARY} icon ${svg}
  DEPENDS ${STORYBOOK_ICON_LIBRARY} render_picture
  COMMENT "Writing the scalable icon"
  VERBATIM)
list(APPEND STORYBOOK_ICON_FILES ${svg})
install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(icons ALL DEPENDS ${STORYBOOK_ICON_FILES})
if(TARGET fonts_install)
  add_dependencies(icons fonts_install)
endif()
