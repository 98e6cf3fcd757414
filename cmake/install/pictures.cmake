# Pictures the app ships as files, drawn at build time from vector symbols of
# content/pictures/*.lib by tools/render_picture. A picture is drawn again when its library,
# the tool or the fonts change.
#
# Each entry: output (relative to the install folder) | library | symbol | design size WxH |
# scale. The advertisement's pictures come in the three screen-size classes of the
# cross-sell document: class 1 is the 320 x 480 reference page, class 2 is 1.5 times it
# (480 x 800), class 3 2.4 times (768 x 1024).

set(STORYBOOK_PICTURES
  "books/qe/gestures.png|gestures.lib|gestures|256x160|2"
  "books/qe/ad4/thumbnailad401.png|bedtimeStoriesAd.lib|thumbnail|120x90|1"
  "books/qe/ad4/thumbnailad402.png|bedtimeStoriesAd.lib|thumbnail|120x90|1.5"
  "books/qe/ad4/thumbnailad403.png|bedtimeStoriesAd.lib|thumbnail|120x90|2.4"
  "books/qe/ad4/largead401.png|bedtimeStoriesAd.lib|largeClass1|320x480|1"
  "books/qe/ad4/largead402.png|bedtimeStoriesAd.lib|largeClass2|320x533.3333|1.5"
  "books/qe/ad4/largead403.png|bedtimeStoriesAd.lib|largeClass3|320x426.6667|2.4"
  "books/qe/ad6/thumbnailad601.png|farmFriendsAd.lib|thumbnail|120x90|1"
  "books/qe/ad6/thumbnailad602.png|farmFriendsAd.lib|thumbnail|120x90|1.5"
  "books/qe/ad6/largead601.png|farmFriendsAd.lib|largeClass1|320x480|1"
  "books/qe/ad6/largead602.png|farmFriendsAd.lib|largeClass2|320x533.3333|1.5"
  "books/qe/ad7/thumbnailad701.png|bathTimeAd.lib|thumbnail|120x90|1"
  "books/qe/ad7/thumbnailad702.png|bathTimeAd.lib|thumbnail|120x90|1.5"
  "books/qe/ad7/largead701.png|bathTimeAd.lib|largeClass1|320x480|1"
  "books/qe/ad7/largead702.png|bathTimeAd.lib|largeClass2|320x533.3333|1.5")

set(STORYBOOK_PICTURE_FILES)
foreach(entry ${STORYBOOK_PICTURES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 rel)
  list(GET parts 1 library)
  list(GET parts 2 symbol)
  list(GET parts 3 size)
  list(GET parts 4 scale)
  set(src ${PROJECT_SOURCE_DIR}/content/pictures/${library})
  set(dst ${STORYBOOK_INSTALL_DIR}/${rel})
  get_filename_component(dst_dir ${dst} DIRECTORY)
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dst_dir}
    COMMAND render_picture --fonts ${STORYBOOK_INSTALL_DIR}/fonts --scale ${scale} --size ${size} ${src} ${symbol} ${dst}
    DEPENDS ${src} render_picture ${STORYBOOK_FONT_COPIES}
    COMMENT "Drawing ${rel}"
    VERBATIM)
  list(APPEND STORYBOOK_PICTURE_FILES ${dst})
endforeach()
add_custom_target(pictures_install ALL DEPENDS ${STORYBOOK_PICTURE_FILES})
if(TARGET fonts_install)
  add_dependencies(pictures_install fonts_install)
endif()
