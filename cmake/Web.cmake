# The game for the browser (tools/web.sh runs it through emcmake): the same layers over the
# libraries that tools/web.sh built from Debian's sources into DUSTLINE_WEB_PREFIX, with the
# browser's backends in place of libcurl, the child process and the desktop's main loop.
set(web ${DUSTLINE_WEB_PREFIX})
if(NOT web)
  message(FATAL_ERROR "the browser build needs -DDUSTLINE_WEB_PREFIX (tools/web.sh sets it)")
endif()
# Threads as on the desktop (sounds render on workers): every object of the link must be -pthread.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)
# Linked by file path: emcc takes -lSDL2_mixer and friends for its own ports, which download.
# Emscripten puts its own old SDL headers (sysroot/include/SDL) on every compile; the SDL2 ones
# built here come first, for the sources that include <SDL_mixer.h> as pkg-config has it.
include_directories(BEFORE SYSTEM ${web}/include/SDL2 ${web}/include)
set(web_libs ${web}/lib/libSDL2_ttf.a ${web}/lib/libfreetype.a ${web}/lib/libSDL2_mixer.a ${web}/lib/libSDL2_image.a
             ${web}/lib/libSDL2.a ${web}/lib/libsqlite3.a)

file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*/*.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/net/HttpClient.cpp ${CMAKE_SOURCE_DIR}/platform/net/CloudProcess.cpp)
list(REMOVE_ITEM PLATFORM_SOURCES ${DUSTLINE_BROWSER_SOURCES})
list(APPEND PLATFORM_SOURCES ${DUSTLINE_BROWSER_SOURCES})
add_library(dlplatform STATIC ${PLATFORM_SOURCES})
target_include_directories(dlplatform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(dlplatform PUBLIC ${web_libs})
# The page's file system holds the assets where an installed game finds them from its folder, "/".
target_compile_definitions(dlplatform PRIVATE DUSTLINE_INSTALLED_ASSETS="share/dustline")

function(dustline_layer folder below)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(dl${folder} STATIC ${sources})
  target_link_libraries(dl${folder} PUBLIC ${below})
endfunction()
dustline_layer(shell dlplatform)
target_compile_definitions(dlshell PRIVATE DUSTLINE_ASSETS="/share/dustline")
dustline_layer(online dlshell)
dustline_layer(units dlonline)
dustline_layer(battle dlunits)
dustline_layer(screens dlbattle)
dustline_layer(app dlscreens)

set(fonts /usr/share/fonts/truetype/dejavu)
add_executable(dustline app/main.cpp)
set_target_properties(dustline PROPERTIES SUFFIX ".html")
target_link_libraries(dustline PRIVATE dlapp)
# -sMINIFY_HTML=0: the HTML minifier of this Emscripten breaks the page at -O2.
# $autoResumeAudioContext and $dynCall: SDL2's audio and its callbacks use them, and a self-built
# SDL2 does not ask for them as emcc's own port does. They come from a file: a "$" on the command
# line reaches emcc doubled through make.
# The fonts ride in the page's files at the path the desktop reads them from. "SHELL:" because CMake
# folds repeated options into one, and every --preload-file is needed.
target_link_options(dustline PRIVATE
  -sPTHREAD_POOL_SIZE=12 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sFETCH=1 -sMINIFY_HTML=0
  -sENVIRONMENT=web,worker -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,addRunDependency,removeRunDependency]
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json
  -lidbfs.js "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/share/dustline"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSansMono.ttf@${fonts}/DejaVuSansMono.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSerif.ttf@${fonts}/DejaVuSerif.ttf")
set_property(TARGET dustline APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html)
