# The install folder's content: content/ copied as it is, except content/sounds/, which holds
# the sources of the generated sounds (tools/). A changed file is copied again at the next
# build. Then content_check loads every library of the install folder, and the sample
# library, so that a broken library fails the build with its file:line faults.

file(GLOB_RECURSE STORYBOOK_CONTENT_FILES CONFIGURE_DEPENDS
  RELATIVE ${PROJECT_SOURCE_DIR}/content ${PROJECT_SOURCE_DIR}/content/*)
set(STORYBOOK_CONTENT_COPIES)
foreach(rel ${STORYBOOK_CONTENT_FILES})
  if(rel MATCHES "^sounds/")
    continue()
  endif()
  set(src ${PROJECT_SOURCE_DIR}/content/${rel})
  set(dst ${STORYBOOK_INSTALL_DIR}/${rel})
  get_filename_component(dst_dir ${dst} DIRECTORY)
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dst_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
    DEPENDS ${src}
    COMMENT "Installing content/${rel}"
    VERBATIM)
  list(APPEND STORYBOOK_CONTENT_COPIES ${dst})
endforeach()
add_custom_target(content_install ALL DEPENDS ${STORYBOOK_CONTENT_COPIES})

# A file deleted from content/ goes from the install folder too (the glob above reconfigures
# when files come or go). Only files this step copied are removed: others' generated files
# share the folder.
set(manifest ${CMAKE_BINARY_DIR}/content_installed.txt)
if(EXISTS ${manifest})
  file(STRINGS ${manifest} previously_copied)
  foreach(old ${previously_copied})
    if(NOT old IN_LIST STORYBOOK_CONTENT_COPIES AND EXISTS ${old})
      file(REMOVE ${old})
    endif()
  endforeach()
endif()
list(JOIN STORYBOOK_CONTENT_COPIES "\n" manifest_text)
file(WRITE ${manifest} "${manifest_text}\n")

if(TARGET content_check)
  file(GLOB_RECURSE STORYBOOK_SAMPLE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/sample/*)
  set(stamp ${CMAKE_BINARY_DIR}/content_checked.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${STORYBOOK_INSTALL_DIR}
    COMMAND content_check ${STORYBOOK_INSTALL_DIR} ${PROJECT_SOURCE_DIR}/tests/sample
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS content_check ${STORYBOOK_CONTENT_COPIES} ${STORYBOOK_SAMPLE_FILES}
    COMMENT "Checking the content libraries"
    VERBATIM)
  add_custom_target(content_checked ALL DEPENDS ${stamp})
  add_dependencies(content_checked content_install)
endif()

# Other install steps that put libraries into the install folder finish before the check
# reads it (they are defined after this file, hence the deferred call).
function(storybook_check_content_after_other_installs)
  foreach(step sample_install)
    if(TARGET content_checked AND TARGET ${step})
      add_dependencies(content_checked ${step})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL storybook_check_content_after_other_installs)
