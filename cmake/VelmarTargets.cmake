# Helpers shared by every subsystem folder.

# Headers that nearly every translation unit pulls in, compiled once for the whole build.
set(VELMAR_STD_PCH <vector> <string> <string_view> <memory> <functional> <optional> <map>
    <unordered_map> <mutex> <cstdint> <cstring> <stdexcept> <algorithm>)

# Every library reuses the precompiled header of velmar_pch_lib and every test executable that of
# velmar_pch_test: one per target was some 60 MB of disk each, 8 GB for a build, and a compile each.
# A host is built like its users (-fPIC for libraries, -fPIE and GoogleTest's macros for tests),
# since GCC refuses a header made with other settings.
function(velmar_pch_lib_host)
  add_library(velmar_pch_lib OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
  target_precompile_headers(velmar_pch_lib PRIVATE ${VELMAR_STD_PCH})
endfunction()

function(velmar_pch_test_host)
  add_executable(velmar_pch_test ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
  target_link_libraries(velmar_pch_test PRIVATE GTest::gtest GTest::gtest_main)
  target_precompile_headers(velmar_pch_test PRIVATE ${VELMAR_STD_PCH} <gtest/gtest.h>)
endfunction()

# Unity builds (VELMAR_UNITY): a target's sources compile in batches, so the heavy headers are
# parsed once per batch instead of once per file; a clean build takes about a third of the time.
set(VELMAR_UNITY_BATCH 8)
function(velmar_unity target)
  if(VELMAR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMAR_UNITY_BATCH})
  endif()
endfunction()

# velmar_library(<target> [DIRS d...] [LINKS l...] [PRIVATE_LINKS l...] [NO_PCH])
# A static library over the .cpp files of the listed folders (default: this folder, not recursive),
# with src/ on the include path so headers read "utils/images/image.hpp".
function(velmar_library target)
  cmake_parse_arguments(A "NO_PCH" "" "DIRS;LINKS;PRIVATE_LINKS" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS .)
  endif()
  set(sources)
  foreach(d IN LISTS A_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_LINKS} PRIVATE ${A_PRIVATE_LINKS})
  if(NOT A_NO_PCH)
    target_precompile_headers(${target} REUSE_FROM velmar_pch_lib)
  endif()
  velmar_unity(${target})
endfunction()

# velmar_test(<target> [DIRS d...] [FILES f...] [LINKS l...] [LABELS l...] [ENV "K=V"] [PROPERTIES k v...])
# (one ENV entry) A GoogleTest executable over the .cpp files of the listed folders, or over the
# listed files instead, registered with CTest.
function(velmar_test target)
  cmake_parse_arguments(A "" "" "DIRS;FILES;LINKS;LABELS;ENV;PROPERTIES" ${ARGN})
  if(NOT A_DIRS)
    set(A_DIRS .)
  endif()
  set(sources)
  if(A_FILES)
    list(TRANSFORM A_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    foreach(d IN LISTS A_DIRS)
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${A_LINKS} velmar_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${target} REUSE_FROM velmar_pch_test)
  velmar_unity(${target})
  # The tests' environment is set inside each executable, so a test run by hand sees it too.
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/test_env.cpp)
  target_compile_definitions(${target} PRIVATE
    VELMAR_BINARY_DIR="${PROJECT_BINARY_DIR}" VELMAR_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # An empty value in PROPERTIES would shift the key/value pairs, so optional ones go in only when given.
  set(props TIMEOUT 300)
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  if(A_ENV)
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  list(APPEND props ${A_PROPERTIES})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
  if("sanitize" IN_LIST A_LABELS AND TARGET sanitize_tests)
    add_dependencies(sanitize_tests ${target})
  endif()
endfunction()

# velmar_tsan_test(<target> FILES f... [LINKS l...] [ENV "K=V"] [PROPERTIES p v...])
# In a ThreadSanitizer build (VELMAR_TSAN, `make test-tsan`) only: the listed test files whose code
# runs on several threads, as one executable labelled "tsan". Other builds skip it: the same files
# are built into their folder's own test executable there.
function(velmar_tsan_test target)
  if(NOT VELMAR_TSAN)
    return()
  endif()
  cmake_parse_arguments(A "" "" "FILES;LINKS;ENV;PROPERTIES" ${ARGN})
  velmar_test(${target} FILES ${A_FILES} LINKS ${A_LINKS} LABELS tsan ENV "${A_ENV}" PROPERTIES TIMEOUT 600 ${A_PROPERTIES})
  # Files from several test folders: their file-local helpers may share names, so no batches.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  # The options and the suppression file are built in, so a run by hand reports the same way.
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/tsan_options.cpp)
  target_compile_definitions(${target} PRIVATE VELMAR_TSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/support/tsan.supp")
  add_dependencies(tsan_tests ${target})
endfunction()

# velmar_fuzz_harness(<library> SOURCES s... LINKS l... HEADER <header> TARGETS <target> <function> ...)
# A reader's fuzz harness as a static library (the corpus replay tests link it in every build)
# and, with VELMAR_FUZZ, a libFuzzer executable for each <target> <function> pair.
function(velmar_fuzz_harness library)
  cmake_parse_arguments(A "" "HEADER" "SOURCES;LINKS;TARGETS" ${ARGN})
  add_library(${library} STATIC ${A_SOURCES})
  target_link_libraries(${library} PUBLIC ${A_LINKS} velmar_test_support)
  if(NOT VELMAR_FUZZ)
    return()
  endif()
  while(A_TARGETS)
    list(POP_FRONT A_TARGETS target function)
    add_executable(${target} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_entry.cpp)
    target_compile_definitions(${target} PRIVATE VELMAR_FUZZ_HEADER="${A_HEADER}" VELMAR_FUZZ_FUNCTION=${function})
    target_link_libraries(${target} PRIVATE ${library} spdlog::spdlog)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  endwhile()
endfunction()

# velmar_fuzz_reader(<out var> <library> <reader target> SOURCES s... LINKS l...)
# What a harness links for a reader that lives in a large library: with VELMAR_FUZZ the reader's
# own sources (relative to the project) as <reader target>, so the fuzz build need not instrument
# the whole library; otherwise the library itself.
function(velmar_fuzz_reader out library reader)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  if(NOT VELMAR_FUZZ)
    set(${out} ${library} PARENT_SCOPE)
    return()
  endif()
  list(TRANSFORM A_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
  add_library(${reader} OBJECT ${A_SOURCES})
  target_include_directories(${reader} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${reader} PUBLIC ${A_LINKS})
  set(${out} ${reader} PARENT_SCOPE)
endfunction()
