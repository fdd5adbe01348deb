# Shared build settings and the small helpers every folder uses.

# One interface target carries the warnings and Qt strictness defines of our own code.
add_library(zarn_options INTERFACE)
# -Wshadow: a name that hides another (a member, an outer local) is how a value
# ends up in the wrong variable; -Wold-style-cast: C casts hide what they
# convert; -Wnon-virtual-dtor: deleting through a base must reach the whole
# object; -Wpedantic: no compiler extensions in our code.
target_compile_options(zarn_options INTERFACE -Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Wpedantic)
if(ZARN_WERROR)
  target_compile_options(zarn_options INTERFACE -Werror)
endif()
target_compile_definitions(zarn_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH)
# The package build hardens the programs as Debian's own are: checked
# string and memory functions, stack protector, read-only relocations bound
# at start, position-independent executables.
if(ZARN_HARDEN)
  if(ZARN_SANITIZE)
    message(FATAL_ERROR "ZARN_HARDEN and ZARN_SANITIZE do not go together")
  endif()
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  target_compile_definitions(zarn_options INTERFACE _FORTIFY_SOURCE=2)
  target_compile_options(zarn_options INTERFACE -fstack-protector-strong)
  target_link_options(zarn_options INTERFACE -Wl,-z,relro,-z,now)
endif()
if(ZARN_SANITIZE)
  target_compile_options(zarn_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(zarn_options INTERFACE -fsanitize=address,undefined)
  # Lets a test leave out what the sanitizer runtimes themselves cannot take.
  target_compile_definitions(zarn_options INTERFACE ZARN_SANITIZED)
endif()

# zarn_library(<target> SOURCES <files...> LIBS <deps...>)
# A static library made of the named files of the calling folder. The folder
# is the module family; its dependencies are named explicitly so that the
# arrows between folders are visible here and cannot run backwards. (Files are
# listed rather than globbed: a new header with Q_OBJECT then reliably reaches
# the meta-object compiler in an existing build folder.)
function(zarn_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  # The include path holds only this library, under its folder's name: a
  # directory in the build tree with one link, <folder> -> this folder. Every
  # include names the folder ("channels/Channels.h"), and a file can include
  # only the headers of the libraries its own target links.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(include_root ${PROJECT_BINARY_DIR}/zarn-include/${target})
  file(MAKE_DIRECTORY ${include_root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${include_root})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE zarn_options)
endfunction()

# zarn_tests(LIBS <deps...>)
# One GoogleTest executable per *_test.cpp file in the calling folder, linked
# against the libraries under test, never against re-listed sources. Every
# test runs with Qt's offscreen platform so that widget tests need no display.
function(zarn_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(test_source ${tests})
    get_filename_component(name ${test_source} NAME_WE)
    set(target ${folder}_${name})
    add_executable(${target} ${test_source} ${support})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/support)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} zarn_test_support zarn_options)
    # End-to-end tests start our executables; their paths are compiled in
    # (see tests/support/ToolPath.h): ZARN_SIM_PATH, ZARN_CLI_PATH, ZARN_CLI_PICTURE_PATH,
    # ZARN_PATH, ZARN_SETUP_PATH.
    foreach(tool zarn-sim zarn-cli zarn-cli-picture zarn zarn-setup)
      if(TARGET ${tool})
        string(TOUPPER ${tool} variable)
        string(REPLACE "-" "_" variable ${variable})
        target_compile_definitions(${target} PRIVATE "${variable}_PATH=\"$<TARGET_FILE:${tool}>\"")
        add_dependencies(${target} ${tool})
      endif()
    endforeach()
    gtest_discover_tests(${target}
      TEST_PREFIX "${folder}."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120
      DISCOVERY_TIMEOUT 60
      DISCOVERY_MODE PRE_TEST)
  endforeach()
endfunction()

# zarn_benchmark(<name> SOURCES <files...> LIBS <deps...>)
function(zarn_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark zarn_options)
endfunction()

# zarn_headless(<target>)
# Marks a target that must never reach a widget or print module (the model
# libraries and the headless tool). The check runs once every target is
# declared (zarn_check_headless at the end of the top-level file) and
# stops the configuration naming the path by which such a module came in.
set(ZARN_WIDGET_MODULES Qt6::Widgets Qt6::PrintSupport Qt6::SvgWidgets Qt6::OpenGLWidgets
    CACHE INTERNAL "Qt modules that the headless targets must not link")
function(zarn_headless target)
  set_property(GLOBAL APPEND PROPERTY ZARN_HEADLESS_TARGETS ${target})
endfunction()

function(zarn_find_widget_module target path result)
  set(${result} "" PARENT_SCOPE)
  if(target IN_LIST ZARN_WIDGET_MODULES)
    set(${result} "${path}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_property(visited GLOBAL PROPERTY ZARN_HEADLESS_VISITED)
  if(target IN_LIST visited)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY ZARN_HEADLESS_VISITED ${target})
  get_target_property(type ${target} TYPE)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND libs ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND libs ${interface})
  endif()
  foreach(lib ${libs})
    # $<LINK_ONLY:x> and similar wrappers around a target name
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^\\$<")
      continue()
    endif()
    zarn_find_widget_module(${lib} "${path} -> ${lib}" found)
    if(found)
      set(${result} "${found}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(zarn_check_headless)
  get_property(targets GLOBAL PROPERTY ZARN_HEADLESS_TARGETS)
  foreach(target ${targets})
    set_property(GLOBAL PROPERTY ZARN_HEADLESS_VISITED "")
    zarn_find_widget_module(${target} ${target} found)
    if(found)
      message(FATAL_ERROR "The headless target ${target} links a widget module: ${found}")
    endif()
  endforeach()
endfunction()
