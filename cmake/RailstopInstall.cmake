# What `cmake --install` puts where (GNU layout under CMAKE_INSTALL_PREFIX, honouring DESTDIR): the
# program and its window module, its data, the desktop entry, the icons, the AppStream metainfo, the
# copyright file and the manual page.
set(RAILSTOP_DIST ${CMAKE_SOURCE_DIR}/dist/linux)

install(TARGETS railstop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET railstop_window)
  install(TARGETS railstop_window LIBRARY DESTINATION ${RAILSTOP_WINDOW_MODULE_DIR})
endif()

# The font is a link to the system's copy (see RailstopData.cmake); install keeps it a link.
install(DIRECTORY ${RAILSTOP_BUILD_DATA_DIR}/fonts DESTINATION ${CMAKE_INSTALL_DATADIR}/railstop)
if(EXISTS ${CMAKE_SOURCE_DIR}/data)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/railstop)
endif()

install(FILES ${RAILSTOP_DIST}/railstop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The copyright file (machine-readable, as Debian wants it) and the changelog, compressed as Debian
# wants it (gzip -9n: no name or time stamp); docdir is share/doc/railstop. A new version needs a
# new changelog entry first: a test compares the two.
install(FILES ${RAILSTOP_DIST}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(RAILSTOP_CHANGELOG ${CMAKE_BINARY_DIR}/dist/changelog.gz)
add_custom_command(
  OUTPUT ${RAILSTOP_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
  COMMAND gzip -9 -n -c ${RAILSTOP_DIST}/changelog > ${RAILSTOP_CHANGELOG}
  DEPENDS ${RAILSTOP_DIST}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(railstop_changelog ALL DEPENDS ${RAILSTOP_CHANGELOG})
install(FILES ${RAILSTOP_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

configure_file(${RAILSTOP_DIST}/io.github.railstop.Railstop.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/io.github.railstop.Railstop.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/io.github.railstop.Railstop.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn by the game from the lead locomotive's model, at every hicolor size, the model
# pictures by the game's own drawing, and the manual page from the program's --help: each runs a
# program of this source. A build for another machine runs none of its own: it takes those
# programs from a build of the same source for this machine (scripts/cross makes one), and
# without one installs no icon, picture or manual page.
if(CMAKE_CROSSCOMPILING)
  set(RAILSTOP_HOST_BUILD "" CACHE PATH
      "A build of this source for the build machine, whose programs make the icons, the model pictures and the manual page")
  if(NOT RAILSTOP_HOST_BUILD)
    message(STATUS "Building for another machine with no RAILSTOP_HOST_BUILD: no icons, model "
                   "pictures or manual page")
    return()
  endif()
  foreach(tool railstop railstop_icon railstop_pictures)
    if(NOT EXISTS ${RAILSTOP_HOST_BUILD}/${tool})
      message(FATAL_ERROR "No ${tool} in RAILSTOP_HOST_BUILD (${RAILSTOP_HOST_BUILD}): build it "
                          "first (cmake --build --preset release --target ${tool})")
    endif()
  endforeach()
  set(icon_tool ${RAILSTOP_HOST_BUILD}/railstop_icon)
  set(pictures_tool ${RAILSTOP_HOST_BUILD}/railstop_pictures)
  set(help_program ${RAILSTOP_HOST_BUILD}/railstop)
  set(help_program_depends ${help_program})
else()
  add_executable(railstop_icon ${CMAKE_SOURCE_DIR}/src/tools/railstop_icon.cpp)
  target_link_libraries(railstop_icon PRIVATE railstop_app)
  add_executable(railstop_pictures ${CMAKE_SOURCE_DIR}/src/tools/railstop_pictures.cpp)
  target_link_libraries(railstop_pictures PRIVATE railstop_game)
  set(icon_tool railstop_icon)
  set(pictures_tool railstop_pictures)
  set(help_program $<TARGET_FILE:railstop>)
  set(help_program_depends railstop)
endif()

set(RAILSTOP_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(
  OUTPUT ${RAILSTOP_ICON_DIR}/256x256/apps/railstop.png
  COMMAND ${icon_tool} ${RAILSTOP_ICON_DIR}
  DEPENDS ${icon_tool}
  COMMENT "Drawing the icon from the lead locomotive")
add_custom_target(railstop_icons ALL DEPENDS ${RAILSTOP_ICON_DIR}/256x256/apps/railstop.png)
install(DIRECTORY ${RAILSTOP_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The depot's and the shop's model pictures are drawn once here rather than while a scene waits.
set(RAILSTOP_PICTURES_STAMP ${CMAKE_BINARY_DIR}/pictures.stamp)
add_custom_command(
  OUTPUT ${RAILSTOP_PICTURES_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${RAILSTOP_BUILD_DATA_DIR}/models
  COMMAND ${pictures_tool} ${RAILSTOP_BUILD_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${RAILSTOP_PICTURES_STAMP}
  DEPENDS ${pictures_tool}
  COMMENT "Drawing the model pictures")
add_custom_target(railstop_model_pictures ALL DEPENDS ${RAILSTOP_PICTURES_STAMP})
install(DIRECTORY ${RAILSTOP_BUILD_DATA_DIR}/models DESTINATION ${CMAKE_INSTALL_DATADIR}/railstop)

# The manual page is made from `railstop --help` and `--version` by help2man, so the two cannot
# disagree; the include file adds what the help does not say (files, environment).
find_program(HELP2MAN help2man)
if(HELP2MAN)
  configure_file(${RAILSTOP_DIST}/railstop.h2m.in ${CMAKE_BINARY_DIR}/dist/railstop.h2m @ONLY)
  set(RAILSTOP_MAN ${CMAKE_BINARY_DIR}/man/railstop.6)
  add_custom_command(
    OUTPUT ${RAILSTOP_MAN}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --section=6 --include=${CMAKE_BINARY_DIR}/dist/railstop.h2m
            --output=${RAILSTOP_MAN} ${help_program}
    COMMAND gzip -9 -n -f ${RAILSTOP_MAN}
    DEPENDS ${help_program_depends} ${CMAKE_BINARY_DIR}/dist/railstop.h2m
    COMMENT "Making the manual page from railstop --help")
  add_custom_target(railstop_man ALL DEPENDS ${RAILSTOP_MAN}.gz)
  install(FILES ${RAILSTOP_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(WARNING "help2man not found: no manual page (Debian: apt-get install help2man)")
endif()
