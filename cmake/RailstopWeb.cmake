# The web build: the page's game (build/.../page: railstop.js, .wasm and .data, put together with
# the page by scripts/web) and the headless program for Node (build/.../node/railstop.js), which
# plays the same scripts as the desktop's.
set(RAILSTOP_WEB_DIST ${CMAKE_SOURCE_DIR}/dist/web)
set(RAILSTOP_WEB_DATA "" CACHE PATH
    "The game's data the page carries (scripts/web puts the font's subset of the game's glyphs there)")
if(NOT IS_DIRECTORY "${RAILSTOP_WEB_DATA}")
  message(FATAL_ERROR "No data for the page in '${RAILSTOP_WEB_DATA}': build with scripts/web")
endif()

file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp)
add_executable(railstop_page ${web_sources} ${CMAKE_SOURCE_DIR}/src/app/window/window_front_end.cpp)
set_target_properties(railstop_page PROPERTIES OUTPUT_NAME railstop SUFFIX .js
                                               RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_libraries(railstop_page PRIVATE railstop_app railstop_platform_sdl)
# SDL built outside emscripten's ports asks for two of its library functions by name; the page
# chooses the canvas's pixel ratio (pixel_ratio.js).
target_link_options(
  railstop_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -lidbfs.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${RAILSTOP_WEB_DIST}/library-functions.json
  "SHELL:--pre-js ${RAILSTOP_WEB_DIST}/pre.js"
  "SHELL:--js-library ${RAILSTOP_WEB_DIST}/pixel_ratio.js"
  "SHELL:--preload-file ${RAILSTOP_WEB_DATA}@/data")
# scripts/web touches data.stamp whenever it puts the data together.
set_property(TARGET railstop_page APPEND PROPERTY LINK_DEPENDS ${RAILSTOP_WEB_DIST}/pre.js
             ${RAILSTOP_WEB_DIST}/pixel_ratio.js ${RAILSTOP_WEB_DATA}.stamp)

add_executable(railstop_node ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
set_target_properties(railstop_node PROPERTIES OUTPUT_NAME railstop SUFFIX .js
                                               RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_libraries(railstop_node PRIVATE railstop_app)
# The program reads and writes the machine's files (scripts, saves) as the desktop's does.
target_link_options(railstop_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1)
