# The browser (WebAssembly) build's settings, read when the emscripten
# toolchain file defines EMSCRIPTEN. It builds the platform-independent
# libraries only; the browser backend and the page sit on top of them.
#
# The header-only libraries the game uses live in /usr/include, which the
# emscripten sysroot does not search, and the toolchain keeps find_package()
# inside the sysroot. So the build gets a folder of its own holding links to
# just those headers (never all of /usr/include), and small package files
# for find_package() that point at it.

set(GRIDLOCK_TESTS OFF CACHE BOOL "" FORCE)
# Of the benchmarks only the solver's sweep builds here, as a page of its
# own outside the game's targets (bench/CMakeLists.txt).
set(GRIDLOCK_BENCH ON CACHE BOOL "" FORCE)
set(GRIDLOCK_FUZZ OFF CACHE BOOL "" FORCE)

set(GRIDLOCK_HOST_INCLUDE_DIR /usr/include CACHE PATH
    "Where the header-only libraries (nlohmann-json, asio, fmt) are installed on the build machine")
set(GRIDLOCK_WEB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${GRIDLOCK_WEB_INCLUDE_DIR})
foreach(entry nlohmann asio asio.hpp fmt)
  if(NOT EXISTS ${GRIDLOCK_HOST_INCLUDE_DIR}/${entry})
    message(FATAL_ERROR "${GRIDLOCK_HOST_INCLUDE_DIR}/${entry} is missing: install nlohmann-json3-dev, libasio-dev and libfmt-dev")
  endif()
  file(CREATE_LINK ${GRIDLOCK_HOST_INCLUDE_DIR}/${entry} ${GRIDLOCK_WEB_INCLUDE_DIR}/${entry} SYMBOLIC)
endforeach()

# gridlock_web_package(NAME TARGET VERSION [DEFINITIONS ...])
# A package file for find_package(NAME) whose target NAME::NAME is the
# headers in the build's own folder.
function(gridlock_web_package name target version)
  cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/web-packages/${name})
  file(WRITE ${dir}/${name}Config.cmake
"if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${GRIDLOCK_WEB_INCLUDE_DIR}\"
    INTERFACE_COMPILE_DEFINITIONS \"${ARG_DEFINITIONS}\")
endif()
")
  file(WRITE ${dir}/${name}ConfigVersion.cmake
"set(PACKAGE_VERSION ${version})
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
")
  set(${name}_DIR ${dir} CACHE PATH "" FORCE)
endfunction()

gridlock_web_package(nlohmann_json nlohmann_json::nlohmann_json 3)
# fmt's compiled part comes in through its header.
gridlock_web_package(fmt fmt::fmt 9 DEFINITIONS FMT_HEADER_ONLY)
# asio is included directly (see remotelog/).
include_directories(SYSTEM ${GRIDLOCK_WEB_INCLUDE_DIR})

# Clang 14 with libc++ 14 finds the coroutine library under std::experimental
# only (see engine/coroutine.h) and says at every coroutine that a later
# clang will want the std:: names; this toolchain has no other form.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Without this, emscripten turns every throw into an abort; the engine
# catches what a routine or a component throws and logs it, as on the
# desktop. WebAssembly's own exceptions (every browser since 2022) rather
# than emscripten's JavaScript ones, which route each call that may throw
# through JavaScript: the wasm is a quarter smaller and its calls direct.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# The page's first download is mostly the wasm, and a phone on a slow link
# waits for all of it before the title. So the game is compiled for size,
# except the solver, whose search is the one place the browser's player
# waits on the code's speed; it keeps -O3 (the later flag wins).
# The link's own optimiser (binaryen) runs at -O3, so the size level is
# given to the compiler only (emcc would keep it for the link): at -Os the
# link leaves the solver's small helpers out of line in a wasm with
# WebAssembly's exceptions, which costs its search 12 % in the browser;
# -O3 costs the wasm 16 KB compressed.
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "" FORCE)
add_compile_options($<$<CONFIG:Release>:-Os>)
add_link_options($<$<CONFIG:Release>:-O3>)
function(gridlock_web_fast_solver)
  target_compile_options(gridlock_model PRIVATE -O3)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL gridlock_web_fast_solver)
