# The libraries of the web build, as scripts/web builds them for emscripten (static, in one prefix),
# under the names the desktop build finds its own by.
set(RAILSTOP_WEB_LIBRARIES "" CACHE PATH "The prefix scripts/web built the web libraries into")
set(web_prefix ${RAILSTOP_WEB_LIBRARIES})
foreach(library SDL2 SDL2_ttf freetype png z sqlite3)
  if(NOT EXISTS ${web_prefix}/lib/lib${library}.a)
    message(FATAL_ERROR "No ${library} for the web in '${web_prefix}': build with scripts/web, "
                        "or set RAILSTOP_WEB_LIBRARIES to the prefix it printed")
  endif()
endforeach()

function(railstop_web_imported target)
  add_library(${target} INTERFACE IMPORTED)
  list(TRANSFORM ARGN PREPEND ${web_prefix}/lib/lib)
  list(TRANSFORM ARGN APPEND .a)
  target_include_directories(${target} INTERFACE ${web_prefix}/include)
  target_link_libraries(${target} INTERFACE ${ARGN})
endfunction()

railstop_web_imported(SQLite::SQLite3 sqlite3)
railstop_web_imported(PNG::PNG png z)
railstop_web_imported(PkgConfig::SDL2 SDL2_ttf freetype SDL2)
target_include_directories(PkgConfig::SDL2 INTERFACE ${web_prefix}/include/SDL2)

# Emscripten's C++ library has coroutines only under their experimental name (platform/sequence.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
