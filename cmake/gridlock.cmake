# Shared build settings: warnings, sanitizers and the helpers that add a
# library target per folder and a test per test source.

set(GRIDLOCK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion -Wnon-virtual-dtor -Woverloaded-virtual)
# The test build turns every warning of our own targets into an error;
# outside code (GoogleTest, system headers) is not affected.
if(GRIDLOCK_WERROR)
  list(APPEND GRIDLOCK_WARNINGS -Werror)
endif()

if(GRIDLOCK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Keep asserts on in the sanitizer build even at -O1.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g" CACHE STRING "" FORCE)
endif()

# gridlock_library(NAME SOURCES ... [LINKS ...] [PUBLIC_LINKS ...])
# A static library whose include root is the source tree, so headers are
# included as "model/map_model.h".
function(gridlock_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;PUBLIC_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${GRIDLOCK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_LINKS})
endfunction()

# gridlock_add_test(NAME SOURCES ... [LINKS ...])
# One GoogleTest executable, registered with CTest test by test.
function(gridlock_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${GRIDLOCK_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} gridlock_test_support
                        GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GRIDLOCK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The C locale: a game a test starts speaks English whatever the
  # developer's LANG (the language tests ask for theirs with --lang).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "GRIDLOCK_LOG_LEVEL=off;LC_ALL=C.UTF-8;LANGUAGE=")
endfunction()
