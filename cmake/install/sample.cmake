# The sample scene (tests/sample/) in the install folder as sample/, so that the program has
# something to show until the app exists (host --library defaults to sample/sample.lib).
# A changed file is copied again at the next build.

file(GLOB_RECURSE STORYBOOK_SAMPLE_INSTALL_FILES CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR}/tests/sample ${PROJECT_SOURCE_DIR}/tests/sample/*)
set(STORYBOOK_SAMPLE_COPIES)
foreach(rel ${STORYBOOK_SAMPLE_INSTALL_FILES})
  set(src ${PROJECT_SOURCE_DIR}/tests/sample/${rel})
  set(dst ${STORYBOOK_INSTALL_DIR}/sample/${rel})
  get_filename_component(dst_dir ${dst} DIRECTORY)
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dst_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
    DEPENDS ${src}
    COMMENT "Installing the sample tests/sample/${rel}"
    VERBATIM)
  list(APPEND STORYBOOK_SAMPLE_COPIES ${dst})
endforeach()
add_custom_target(sample_install ALL DEPENDS ${STORYBOOK_SAMPLE_COPIES})
