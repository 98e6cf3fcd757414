# The fonts the program draws its text with, shipped in the install folder with their
# licences: ${STORYBOOK_INSTALL_DIR}/fonts/<family>/ holds the font files and LICENSE.txt.
# They come from Debian's packages (scripts/setup installs them); installTextEngine() reads
# only this folder, never the system's fonts.

set(STORYBOOK_FONT_SOURCES
  "andika|/usr/share/fonts/truetype/andika|fonts-*andika"
  "quicksand|/usr/share/fonts/truetype/quicksand|fonts-quicksand")

set(STORYBOOK_FONT_COPIES)
foreach(entry ${STORYBOOK_FONT_SOURCES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 family)
  list(GET parts 1 font_dir)
  list(GET parts 2 package)
  file(GLOB font_files ${font_dir}/*.ttf ${font_dir}/*.otf)
  # Debian names the Andika package fonts-sil-andika (older: fonts-andika).
  file(GLOB licence /usr/share/doc/${package}/copyright)
  list(SORT licence)
  if(licence)
    list(GET licence 0 licence)
  endif()
  if(NOT font_files OR NOT licence)
    message(FATAL_ERROR "fonts: ${package} is not installed (no fonts in ${font_dir} or no /usr/share/doc/${package}/copyright); run scripts/setup")
  endif()
  set(dst_dir ${STORYBOOK_INSTALL_DIR}/fonts/${family})
  foreach(src ${font_files} ${licence})
    get_filename_component(name ${src} NAME)
    if(src STREQUAL licence)
      set(name LICENSE.txt)
    endif()
    set(dst ${dst_dir}/${name})
    add_custom_command(OUTPUT ${dst}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dst_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
      DEPENDS ${src}
      COMMENT "Installing fonts/${family}/${name}"
      VERBATIM)
    list(APPEND STORYBOOK_FONT_COPIES ${dst})
  endforeach()
endforeach()
add_custom_target(fonts_install ALL DEPENDS ${STORYBOOK_FONT_COPIES})

# The media tests read the installed fonts; the test program is defined later (tests/).
function(storybook_fonts_for_tests)
  if(TARGET media_tests)
    add_dependencies(media_tests fonts_install)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL storybook_fonts_for_tests)
