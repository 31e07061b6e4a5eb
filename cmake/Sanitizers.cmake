# KVARELIN_SANITIZE=ON builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer; undefined behaviour stops the program at once instead of
# printing a line a test run would pass over.
# KVARELIN_FUZZ=ON (with clang) also instruments the code for libFuzzer and builds fuzz/.
option(KVARELIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KVARELIN_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(KVARELIN_SANITIZE OR KVARELIN_FUZZ)
    set(kvarelin_sanitizer_flags
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${kvarelin_sanitizer_flags})
    add_link_options(${kvarelin_sanitizer_flags})
endif()

if(KVARELIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KVARELIN_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage for the fuzzer everywhere; only the fuzz targets link libFuzzer's main().
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
