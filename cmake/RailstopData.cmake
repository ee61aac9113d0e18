# The data directory the game reads at run time (see src/platform/data_files.h). The build tree gets
# one beside the program, so a built game runs where it was built; the install rules copy it.
#
# The interface font is Debian's DejaVu Sans Bold (fonts-dejavu-core): the data directory holds a
# link to it rather than a copy, as Debian packages do with fonts they use.
find_file(RAILSTOP_FONT DejaVuSans-Bold.ttf
          PATHS /usr/share/fonts/truetype/dejavu /usr/local/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED
          DOC "The font the game's text is drawn in (Debian: fonts-dejavu-core)")

set(RAILSTOP_BUILD_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${RAILSTOP_BUILD_DATA_DIR}/fonts)
file(CREATE_LINK ${RAILSTOP_FONT} ${RAILSTOP_BUILD_DATA_DIR}/fonts/DejaVuSans-Bold.ttf SYMBOLIC)

# Files kept in the repository's data/ directory (none yet) are linked into the build tree too.
file(GLOB_RECURSE railstop_data_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data
     ${CMAKE_SOURCE_DIR}/data/*)
foreach(file ${railstop_data_files})
  get_filename_component(dir ${RAILSTOP_BUILD_DATA_DIR}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/data/${file} ${RAILSTOP_BUILD_DATA_DIR}/${file} SYMBOLIC)
endforeach()
