# The fuzz build (GRIDLOCK_FUZZ): clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer. Every project target is compiled with the
# fuzzer's coverage; only the targets in fuzz/ link its driver.
if(GRIDLOCK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GRIDLOCK_FUZZ needs clang++ (libFuzzer); configure with "
                        "-DCMAKE_CXX_COMPILER=clang++ or use scripts/fuzz")
  endif()
  set(GRIDLOCK_SANITIZE ON CACHE BOOL "" FORCE)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
