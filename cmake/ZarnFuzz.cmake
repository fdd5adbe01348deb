# Fuzz targets (libFuzzer), built only with -DZARN_FUZZ=ON and clang, in a
# build folder of their own: everything of ours is then instrumented for
# coverage and checked by AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   cmake -S . -B build-fuzz -G Ninja -DZARN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
#         -DZARN_BUILD_TESTS=OFF -DZARN_BUILD_BENCH=OFF
#   cmake --build build-fuzz --target fuzz_formula
#   build-fuzz/fuzz/fuzz_formula -dict=fuzz/formula/formula.dict CORPUS fuzz/formula/corpus
#
# Each target's folder fuzz/<name>/ holds its seed corpus (corpus/) and its
# dictionary (<name>.dict); fuzz/<name>.cmake declares the target.

set(ZARN_FUZZ_AVAILABLE OFF)
if(ZARN_FUZZ)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(ZARN_FUZZ_AVAILABLE ON)
    # Our libraries get the coverage instrumentation; only the fuzz targets
    # link libFuzzer's main.
    target_compile_options(zarn_options INTERFACE
      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(zarn_options INTERFACE -fsanitize=address,undefined)
  else()
    message(WARNING "ZARN_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++); no fuzz targets are built")
  endif()
endif()

# zarn_fuzzer(<name> SOURCES <files...> LIBS <deps...>)
# The libFuzzer executable fuzz_<name>, with the seed corpus and dictionary of
# fuzz/<name>/ recorded as properties for runners (FUZZ_CORPUS, FUZZ_DICT).
function(zarn_fuzzer name)
  if(NOT ZARN_FUZZ_AVAILABLE)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} zarn_options)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES
    FUZZ_CORPUS ${PROJECT_SOURCE_DIR}/fuzz/${name}/corpus
    FUZZ_DICT ${PROJECT_SOURCE_DIR}/fuzz/${name}/${name}.dict)
endfunction()
