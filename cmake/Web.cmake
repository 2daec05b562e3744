# The browser build's dependencies (Emscripten): the same targets cmake/Dependencies.cmake gives the
# native build, made from the libraries web/deps.sh built from Debian's source packages
# (LT_WEB_DEPS: their install prefixes) and from Debian's header-only packages on this machine.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/Web.cmake is for the Emscripten toolchain (tools/web build)")
endif()
set(LT_WEB_DEPS "" CACHE STRING "Install prefixes of the web build's libraries (web/deps.sh prints them)")

# Every library and the game share one memory between threads (scene loads and the navmesh bake run
# on worker threads).
add_compile_options(-pthread)
add_link_options(-pthread)
# The loaders catch what the JSON reader throws (Emscripten leaves catching off by default). This is
# Emscripten's JavaScript exception handling: its wasm exceptions (-fwasm-exceptions) catch nothing
# in a threaded build with Emscripten 3.1.6, and the town workload (bench/town/web.sh) runs no
# faster with catching left off in the per-frame services.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# libc++ 13 lacks <coroutine>: web/include has it.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/include")
add_library(Threads::Threads INTERFACE IMPORTED)

# Header-only packages: their folders under /usr/include, linked one by one into a folder of the
# build so that the rest of /usr/include (the machine's own C library) stays out of the wasm build.
set(LT_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${LT_WEB_INCLUDE}")
foreach(dir nlohmann glm)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (tools/deps.sh installs the header packages)")
  endif()
  file(CREATE_LINK /usr/include/${dir} "${LT_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${LT_WEB_INCLUDE}")
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${LT_WEB_INCLUDE}")

# lt_web_find(<var> <file under a prefix>): the first prefix of LT_WEB_DEPS that holds the file.
function(lt_web_find var rel)
  foreach(p ${LT_WEB_DEPS})
    if(EXISTS "${p}/${rel}")
      set(${var} "${p}/${rel}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${var} "" PARENT_SCOPE)
endfunction()

# lt_web_library(<target> INCLUDE <dir under the prefix> LIBS <lib files...>)
function(lt_web_library target)
  cmake_parse_arguments(ARG "" "INCLUDE" "LIBS;DEPS" ${ARGN})
  set(files "")
  foreach(lib ${ARG_LIBS})
    lt_web_find(f "lib/${lib}")
    if(NOT f)
      message(FATAL_ERROR "${target}: lib/${lib} is in none of LT_WEB_DEPS (${LT_WEB_DEPS}); run web/deps.sh")
    endif()
    list(APPEND files "${f}")
  endforeach()
  list(GET files 0 first)
  get_filename_component(prefix "${first}" DIRECTORY)
  get_filename_component(prefix "${prefix}" DIRECTORY)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${prefix}/${ARG_INCLUDE}"
                        INTERFACE_LINK_LIBRARIES "${files};${ARG_DEPS}")
endfunction()

lt_web_library(SQLite::SQLite3 INCLUDE include LIBS libsqlite3.a)
lt_web_library(Bullet::Bullet INCLUDE include/bullet LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a)
lt_web_library(SDL2::SDL2 INCLUDE include/SDL2 LIBS libSDL2.a)
lt_web_library(lt_web_freetype INCLUDE include/freetype2 LIBS libfreetype.a)
lt_web_library(SDL2_ttf::SDL2_ttf INCLUDE include/SDL2 LIBS libSDL2_ttf.a DEPS "lt_web_freetype;SDL2::SDL2")
lt_web_library(PkgConfig::SNDFILE INCLUDE include LIBS libsndfile.a)

# Recast/Detour. Without its library (Debian's mirror may not give the source) the game is built
# with navigation that reports itself missing: web/no-navigation/ (see docs/web.md).
lt_web_find(LT_WEB_RECAST lib/libRecast.a)
if(LT_WEB_RECAST)
  set(LT_WEB_NAVIGATION ON)
  # A build folder first configured without the library links Debian's headers in here; left in
  # place they would shadow the built library's own (another version) and the link would fail.
  file(REMOVE "${LT_WEB_INCLUDE}/recastnavigation")
  set(LT_WEB_NAVIGATION_JSON true)
  foreach(lib Recast Detour DetourCrowd DetourTileCache)
    lt_web_library(RecastNavigation::${lib} INCLUDE include LIBS lib${lib}.a)
  endforeach()
else()
  set(LT_WEB_NAVIGATION OFF)
  set(LT_WEB_NAVIGATION_JSON false)
  message(WARNING "Recast/Detour was not built for the web (web/deps.sh could not get its source): "
                  "the browser build has no navigation")
  # Debian's Recast/Detour headers (librecast-dev) give the classes their layout.
  if(NOT EXISTS /usr/include/recastnavigation)
    message(FATAL_ERROR "/usr/include/recastnavigation is missing (tools/deps.sh installs librecast-dev)")
  endif()
  file(CREATE_LINK /usr/include/recastnavigation "${LT_WEB_INCLUDE}/recastnavigation" SYMBOLIC)
  add_library(lt_web_no_navigation STATIC "${PROJECT_SOURCE_DIR}/web/no-navigation/NoNavigation.cpp")
  target_include_directories(lt_web_no_navigation PUBLIC "${LT_WEB_INCLUDE}")
  foreach(lib Recast Detour DetourCrowd DetourTileCache)
    add_library(RecastNavigation::${lib} INTERFACE IMPORTED)
    set_target_properties(RecastNavigation::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES lt_web_no_navigation)
  endforeach()
endif()

# GL ES 3 comes with Emscripten (WebGL 2); epoxy is a desktop loader.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")

# stb: Debian's headers; the native build links libstb.so, which holds the implementations, so the
# web build compiles them once here.
if(NOT EXISTS /usr/include/stb/stb_image.h)
  message(FATAL_ERROR "/usr/include/stb is missing (tools/deps.sh installs libstb-dev)")
endif()
add_library(lt_web_stb STATIC "${PROJECT_SOURCE_DIR}/web/stb.c")
target_include_directories(lt_web_stb PUBLIC /usr/include/stb)
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES lt_web_stb)

# The font is packed into the page's files at this path (web/CMakeLists.txt).
find_file(LT_FONT_HOST_FILE DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(LT_FONT_FILE "/fonts/DejaVuSans.ttf")
