# Helpers that keep each folder's CMakeLists to a line or two.
# A module is a static library of every .cpp in its folder; tests and benchmarks glob the same way,
# so adding a file never means editing a build file.

set(IRONHORN_WARNINGS -Wall -Wextra)

# ironhorn_module(NAME DEPS dep...) — library of the current folder's sources.
function(ironhorn_module name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A module with headers only so far: an interface target keeps its dependents linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    set_property(GLOBAL APPEND PROPERTY IRONHORN_MODULES ${name})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  target_compile_options(${name} PRIVATE ${IRONHORN_WARNINGS})
  target_compile_definitions(${name} PUBLIC
    IRONHORN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY IRONHORN_MODULES ${name})
endfunction()

# ironhorn_test(NAME DEPS dep...) — one GoogleTest program of the current folder's sources.
function(ironhorn_test name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} ironhorn_testkit GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${IRONHORN_WARNINGS})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT SDL_AUDIODRIVER=dummy TIMEOUT 1500)  # seconds: a hung run fails, not CI
endfunction()

# ironhorn_bench(NAME SOURCE DEPS dep...) — one Google Benchmark program.
function(ironhorn_bench name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_executable(${name} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_compile_options(${name} PRIVATE ${IRONHORN_WARNINGS})
endfunction()
