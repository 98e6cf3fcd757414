# The Debian package, made from the install rules by CPack: `cpack -G DEB` in the build
# folder, or scripts/package. Its version is the app's own (the settings' sversion and
# Development_build, src/appbase/globalSettingsFields.h): "3.5" with "RC 2" is 3.5~rc2, which
# Debian orders before the final 3.5.

file(READ ${PROJECT_SOURCE_DIR}/src/appbase/globalSettingsFields.h settings_fields)
string(REGEX MATCH "X\\(std::string, sversion, \"([^\"]*)\"\\)" found "${settings_fields}")
set(STORYBOOK_VERSION "${CMAKE_MATCH_1}")
string(REGEX MATCH "X\\(std::string, Development_build, \"([^\"]*)\"\\)" found "${settings_fields}")
set(STORYBOOK_BUILD_LABEL "${CMAKE_MATCH_1}")
if(NOT STORYBOOK_VERSION MATCHES "^[0-9][0-9.]*$")
  message(FATAL_ERROR "package: no version number found in src/appbase/globalSettingsFields.h (sversion)")
endif()
string(TOLOWER "${STORYBOOK_BUILD_LABEL}" label)
string(REGEX REPLACE "[^a-z0-9]" "" label "${label}")
set(package_version ${STORYBOOK_VERSION})
if(label)
  set(package_version "${STORYBOOK_VERSION}~${label}")
endif()

set(CPACK_PACKAGE_NAME storybook)
set(CPACK_PACKAGE_VERSION ${package_version})
set(CPACK_PACKAGE_VENDOR "Pellowin")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive picture storybook for toddlers")
set(CPACK_PACKAGE_DESCRIPTION
  "Two picture books for toddlers, Balloon Party and Seaside Splash, read aloud with the words\n"
  "lit as they are spoken (Read To Me) or explored by touch (Play To Me). A settings menu for\n"
  "parents turns the narration, the automatic page turning, the music and the sound on or off\n"
  "and puts the child's name into the stories.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_CONTACT "Storybook maintainers <storybook@pellowin.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries' packages, found by dpkg-shlibdeps from what the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 and libcurl are opened when first used, not linked, so dpkg-shlibdeps cannot see them:
# the packages that hold the libraries the build compiled against are named here.
set(opened_packages)
foreach(file ${SDL2_LIBRARY_FILE} ${CURL_LIBRARY_FILE})
  execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner ERROR_QUIET)
  string(REGEX MATCH "^([^:,]+)" found "${owner}")
  if(NOT CMAKE_MATCH_1)
    message(WARNING "package: no Debian package holds ${file}; the .deb will not depend on it")
    continue()
  endif()
  list(APPEND opened_packages ${CMAKE_MATCH_1})
endforeach()
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${opened_packages})
# The desktop host opens addresses with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pellowin.example/storybook")

set(CPACK_GENERATOR DEB)
include(CPack)
