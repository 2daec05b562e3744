# lt_runtime_library(<name> [DEPS targets...])
#   One static library per runtime service folder, built from every .cpp beside its CMakeLists.txt.
function(lt_runtime_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    # A folder whose sources are still being written: a header-only stand-in.
    add_library(lt_${name} INTERFACE)
    target_include_directories(lt_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(lt_${name} INTERFACE ${ARG_DEPS})
    set_property(GLOBAL APPEND PROPERTY LT_RUNTIME_LIBS lt_${name})
    return()
  endif()
  add_library(lt_${name} STATIC ${srcs})
  target_include_directories(lt_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(lt_${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY LT_RUNTIME_LIBS lt_${name})
endfunction()

# lt_test(<name> LIBS targets...)
#   One GoogleTest program from every .cpp beside the calling CMakeLists.txt.
function(lt_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE LT_ASSETS_DIR="${LT_ASSETS_DIR}"
                             LT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy;MESA_SHADER_CACHE_DISABLE=true")
endfunction()

# lt_add_subfolders()
#   Adds every folder beside the calling CMakeLists.txt that has a CMakeLists.txt of its own
#   (one folder per test program, benchmark or tool).
function(lt_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(d ${dirs})
    if(IS_DIRECTORY ${d} AND EXISTS ${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
