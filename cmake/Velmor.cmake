# Shared build helpers: the dependencies every area may link, the build facts, tests and benches.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/Embed.cmake)

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(Boost 1.81.0 EXACT CONFIG REQUIRED COMPONENTS url filesystem)
find_package(nlohmann_json 3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(CLI11 CONFIG REQUIRED)
find_package(glm CONFIG QUIET)
if(NOT VELMOR_FUZZ)
  find_package(GTest REQUIRED)
  find_package(benchmark QUIET)
endif()
pkg_check_modules(SECRET IMPORTED_TARGET libsecret-1 gio-2.0)
pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
pkg_check_modules(FREETYPE IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG IMPORTED_TARGET fontconfig)

# The build facts, defined once: version, application id, runner program name.
set(VELMOR_APP_ID "app.velmor.Velmor")
set(VELMOR_FRONT_DOOR "https://velmor.app" CACHE STRING "The product's public front-door address")
set(VELMOR_UPDATE_FEED "https://updates.velmor.app/latest.json" CACHE STRING "Address of the signed release feed")
set(VELMOR_UPDATE_KEY "4Q8f5gvz2Z/3PsUCJbZ27DsO0ih4574Bp9+Wjuxz704=" CACHE STRING
    "Ed25519 public key of the release feed, standard base64 of its 32 bytes")
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_info.hpp.in
               ${CMAKE_BINARY_DIR}/generated/velmor/build_info.hpp @ONLY)
add_library(velmor_build_info INTERFACE)
target_include_directories(velmor_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)

# Boost.Asio/Beast in one place: defines, and a precompiled header shared by every target that
# includes them (velmor_boost_pch).
add_library(velmor_boost INTERFACE)
target_link_libraries(velmor_boost INTERFACE Boost::headers Boost::url OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
target_compile_definitions(velmor_boost INTERFACE
  BOOST_ASIO_NO_DEPRECATED BOOST_BEAST_USE_STD_STRING_VIEW BOOST_ASIO_HAS_STD_INVOKE_RESULT)
# GCC 12 pairs Asio's coroutine frame allocator with the wrong delete once it inlines (-O1 and up)
# and warns about a mismatch that is not there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(velmor_boost INTERFACE -Wno-mismatched-new-delete)
endif()

# Asio, Beast and the JSON library parsed once for the whole build: the client library, the link,
# sign-in and hosting workers, the runner, the stand-in Kestrune and their tests reuse this header
# (target_precompile_headers(<t> REUSE_FROM velmor_boost_pch)). One header for all beats one per
# target once each target compiles in a batch or two.
set(VELMOR_BOOST_PCH_HEADERS
  <boost/asio.hpp> <boost/beast.hpp> <boost/beast/ssl.hpp> <boost/beast/websocket.hpp> <nlohmann/json.hpp>)
add_library(velmor_boost_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(velmor_boost_pch PRIVATE velmor_boost nlohmann_json::nlohmann_json)
target_precompile_headers(velmor_boost_pch PRIVATE ${VELMOR_BOOST_PCH_HEADERS})

# The tests' own code and the benches' are built unoptimised in the Check build: the code under
# test stays optimised in its libraries, and a test or bench source compiles in two thirds of the
# time. A precompiled header serves only units of its own optimisation, so the tests have theirs.
set(VELMOR_TEST_OPTIMISE $<$<CONFIG:Check>:-O0>)

# Adds each named folder that has a CMakeLists.txt, and then every immediate sub-folder of it that
# has one when the folder itself has none (so modules under src/ and tests/ need no central list).
function(velmor_add_areas)
  foreach(area IN LISTS ARGN)
    set(dir ${CMAKE_SOURCE_DIR}/${area})
    if(EXISTS ${dir}/CMakeLists.txt)
      # The runner program's executable is build/runner, so its area builds in another folder.
      if(area STREQUAL "runner")
        add_subdirectory(${dir} ${CMAKE_BINARY_DIR}/runner.d)
      else()
        add_subdirectory(${dir})
      endif()
    endif()
  endforeach()
endfunction()

# Adds every immediate sub-folder of the current source folder that has a CMakeLists.txt, sorted.
function(velmor_add_subfolders)
  # CONFIGURE_DEPENDS: a module folder added later is picked up by the next build, no re-configure.
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The main every test program shares; it sets the test environment itself (see test_main.cpp).
if(NOT VELMOR_FUZZ AND NOT TARGET velmor_test_main)
  add_library(velmor_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/main/test_main.cpp)
  target_link_libraries(velmor_test_main PUBLIC GTest::gtest)
  # Header-only helpers every test may use (velmor_test/ids.hpp).
  target_include_directories(velmor_test_main PUBLIC ${CMAKE_SOURCE_DIR}/tests/support/include)
  target_compile_definitions(velmor_test_main PRIVATE
    VELMOR_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELMOR_TEST_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # GoogleTest, gMock, the JSON library, glm and the standard library parsed once for every test
  # program that uses no Boost (velmor_test's default PCH).
  add_library(velmor_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  target_link_libraries(velmor_test_pch PRIVATE GTest::gmock nlohmann_json::nlohmann_json $<TARGET_NAME_IF_EXISTS:glm::glm>)
  target_compile_options(velmor_test_pch PRIVATE ${VELMOR_TEST_OPTIMISE})
  target_precompile_headers(velmor_test_pch PRIVATE
    <gmock/gmock.h> <gtest/gtest.h> <nlohmann/json.hpp> <glm/glm.hpp>
    <algorithm> <array> <chrono> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <optional>
    <set> <sstream> <string> <string_view> <thread> <unordered_map> <utility> <variant> <vector>)
  # Asio, Beast and the JSON library for the tests that include them.
  add_library(velmor_boost_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  target_link_libraries(velmor_boost_test_pch PRIVATE velmor_boost nlohmann_json::nlohmann_json)
  target_compile_options(velmor_boost_test_pch PRIVATE ${VELMOR_TEST_OPTIMISE})
  target_precompile_headers(velmor_boost_test_pch PRIVATE ${VELMOR_BOOST_PCH_HEADERS})
endif()

# velmor_test(<name> LABELS unit|net|gui SOURCES ... LIBS ... [TIMEOUT s] [PCH target])
# One GoogleTest executable; every test case becomes a CTest test with the given labels. PCH names
# the target whose precompiled header it reuses: velmor_test_pch unless given (velmor_boost_test_pch
# for a test that includes Asio or Beast).
function(velmor_test name)
  cmake_parse_arguments(T "" "TIMEOUT;PCH" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_PCH)
    set(T_PCH velmor_test_pch)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock velmor_test_main)
  target_compile_options(${name} PRIVATE ${VELMOR_TEST_OPTIMISE})
  target_precompile_headers(${name} REUSE_FROM ${T_PCH})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  include(GoogleTest)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()

# velmor_bench(<name> SOURCES ... LIBS ...): a Google Benchmark program in build/bench.
function(velmor_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  # The test build only checks that a bench builds; its figures come from a Release build.
  target_compile_options(${name} PRIVATE ${VELMOR_TEST_OPTIMISE})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# velmor_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer program in build-fuzz/fuzz.
function(velmor_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(velmor_fuzzers ${name})
endfunction()
