# The browser build, with Debian's emscripten (the `web` preset; tools/web/build.sh drives it).
# Included by CMakeLists.txt in place of its pkg-config look-ups: SDL 1.2 is emscripten's own,
# OpenGL 1.x is gl4es on WebGL, and zlib, libpng, FreeType and libmad are the static libraries
# tools/web/deps.sh builds into build-web/deps. Here:
#   - the PkgConfig:: targets the modules link, made from those libraries;
#   - the flags every object of the web build is compiled with;
#   - at the end of the top folder, in every library and program there, a source X_web.cpp in
#     place of X.cpp wherever both exist (CMakeLists.txt leaves the *_web.cpp files out);
#   - the page, pitfling.js/.wasm/.data, in PITFLING_WEB_OUTPUT, and the same game for node,
#     node/pitfling-node.js, for headless replays (tools/web/replay.sh). Another program gets a
#     node build of its own with one line in pitfling_web_programs() below.

set(PITFLING_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH
    "The libraries tools/web/deps.sh built for the browser")
set(PITFLING_WEB_OUTPUT "${CMAKE_BINARY_DIR}" CACHE PATH
    "Where the page (pitfling.js, .wasm, .data) and node/ go")
set(web_deps "${PITFLING_WEB_DEPS}")
foreach(library libz.a libpng.a libfreetype.a libmad.a libgl4es.a)
  if(NOT EXISTS "${web_deps}/lib/${library}")
    message(FATAL_ERROR "no ${web_deps}/lib/${library}: tools/web/deps.sh builds the libraries")
  endif()
endforeach()

# gl4es names its OpenGL functions gl4es_gl...: in a program for emscripten the plain names are
# emscripten's own WebGL calls. Its gl_mangle.h, read by <GL/gl.h> under USE_MGL_NAMESPACE, makes
# every glSomething in the game's sources a call of gl4es_glSomething. <GL/glu.h> asks for GLU's
# own list under the same switch: GLU keeps its names (src/gfx/glu_web.cpp), so that list is empty.
set(gl_names "${CMAKE_BINARY_DIR}/gl-names")
configure_file("${web_deps}/include/gl4es/GL/gl_mangle.h" "${gl_names}/gl_mangle.h" COPYONLY)
# Written only when it changes, so that configuring again compiles nothing again.
file(CONFIGURE OUTPUT "${gl_names}/glu_mangle.h"
     CONTENT "/* GLU keeps its names in the web build: src/gfx/glu_web.cpp */\n")

# SDL_INIT_CDROM is not in emscripten's SDL 1.2; the game asks for it and does without it.
# MANGLE, gl_mangle.h's macro, takes an argument: CMake drops such a definition given as one, so
# it goes as an option.
add_compile_definitions(SDL_INIT_CDROM=0x00000100 USE_MGL_NAMESPACE)
add_compile_options("-DMANGLE(x)=gl4es_gl##x")
include_directories(SYSTEM "${gl_names}" "${web_deps}/include" "${web_deps}/include/freetype2")

# The targets CMakeLists.txt links, as pkg-config would have made them.
function(pitfling_web_library name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  if(ARGN)
    set_target_properties(PkgConfig::${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()
pitfling_web_library(SDL)
pitfling_web_library(SDL_IMAGE)
pitfling_web_library(GL "${web_deps}/lib/libgl4es.a;-sFULL_ES2=1;-lGL")
pitfling_web_library(GLU)
pitfling_web_library(FREETYPE "${web_deps}/lib/libfreetype.a;${web_deps}/lib/libpng.a;${web_deps}/lib/libz.a")
pitfling_web_library(PNG "${web_deps}/lib/libpng.a;${web_deps}/lib/libz.a")
pitfling_web_library(MAD "${web_deps}/lib/libmad.a")

# A *_web.cpp stands in for its namesake, in whichever library or program the namesake is; one
# without a namesake (glu_web.cpp: the little of GLU the game uses, which emscripten lacks) is
# part of the library or program that takes the other files of its folder.
function(pitfling_web_sources)
  get_property(targets DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(chosen "")
    set(folders "")
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$" AND NOT source MATCHES "_web\\.cpp$")
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
        get_filename_component(folder "${path}" DIRECTORY)
        if(folder MATCHES "^${CMAKE_SOURCE_DIR}/src(/|$)")
          list(APPEND folders "${folder}")
        endif()
        string(REGEX REPLACE "\\.cpp$" "_web.cpp" web_path "${path}")
        if(EXISTS "${web_path}")
          set(source "${web_path}")
        endif()
      endif()
      list(APPEND chosen "${source}")
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(folder ${folders})
      file(GLOB web_only CONFIGURE_DEPENDS "${folder}/*_web.cpp")
      foreach(web_path ${web_only})
        string(REGEX REPLACE "_web\\.cpp$" ".cpp" namesake "${web_path}")
        if(NOT EXISTS "${namesake}")
          list(APPEND chosen "${web_path}")
        endif()
      endforeach()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES "${chosen}")
  endforeach()
endfunction()

# The game's loops sleep with SDL_Delay between frames: ASYNCIFY lets them yield to the browser.
# Leaving the game ends the runtime, which tells the page (Module.onExit). The data folder is
# packed into pitfling.data; a changed data file links the page again. IDBFS (-lidbfs.js) is the
# browser's storage for the player's folder, which the page mounts and loads before the game
# starts and writes through after each game is kept.
function(pitfling_web_page target)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PITFLING_WEB_OUTPUT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data_files})
  target_link_options(${target} PRIVATE
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sINVOKE_RUN=0 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=callMain,FS -lidbfs.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data")
endfunction()

# The same program for node, reading the machine's own files (NODERAWFS):
# PITFLING_WEB_OUTPUT/node/<output name>-node.js, from the program's sources and libraries.
function(pitfling_web_node_program target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  get_target_property(output_name ${target} OUTPUT_NAME)
  if(NOT output_name)
    set(output_name ${target})
  endif()
  list(TRANSFORM sources PREPEND "${source_dir}/" REGEX "^[^/$]")
  add_executable(${target}_node ${sources})
  if(libraries)
    target_link_libraries(${target}_node PRIVATE ${libraries})
  endif()
  set_target_properties(${target}_node PROPERTIES
    OUTPUT_NAME ${output_name}-node RUNTIME_OUTPUT_DIRECTORY "${PITFLING_WEB_OUTPUT}/node")
  target_link_options(${target}_node PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sNODERAWFS=1)
endfunction()

# The floor program (tools/frame_work/floor.cpp) as a page of its own, floor.html beside the
# game's: the frames that only clear, swap and sleep, which tools/web/frame_rate.py measures beside
# the game's. It reads no data.
function(pitfling_web_floor)
  add_executable(pitfling-floor "${CMAKE_SOURCE_DIR}/tools/frame_work/floor.cpp")
  target_link_libraries(pitfling-floor PRIVATE pitfling_shell)
  set_target_properties(pitfling-floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${PITFLING_WEB_OUTPUT}")
  target_link_options(pitfling-floor PRIVATE
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sINVOKE_RUN=0 -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=callMain)
endfunction()

# Run once every target of the top folder is made.
function(pitfling_web_programs)
  pitfling_web_sources()
  # EM_ASM names its arguments $0, $1...: after -Wpedantic, so that it is not turned back on.
  target_compile_options(pitfling_options INTERFACE -Wno-dollar-in-identifier-extension)
  pitfling_web_page(pitfling)
  pitfling_web_node_program(pitfling)
  pitfling_web_floor()
  # The verifier serves the page nothing: only its node build is made.
  set_target_properties(pitfling-verify PROPERTIES EXCLUDE_FROM_ALL ON)
  pitfling_web_node_program(pitfling-verify)
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL pitfling_web_programs)
