# One static library per source folder. Sources are picked up by glob so that
# adding a file needs no edit here. A folder without sources yet yields an
# interface target, so the layers above can name it; a library name that is no
# target at all stops the configure instead of dropping out of the link.
function(ktorv_folder_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
    ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set(_has_code FALSE)
  foreach(f IN LISTS _src)
    if(f MATCHES "\\.(cpp|c)$")
      set(_has_code TRUE)
    endif()
  endforeach()
  foreach(l IN LISTS ARG_LIBS)
    if(NOT TARGET ${l})
      message(FATAL_ERROR "${target}: link library ${l} is not a target")
    endif()
  endforeach()
  if(NOT _has_code)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${_src})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  # Sources compiled in batches parse the Qt headers once per batch: most of a
  # library's compile time. Names private to a file must differ within a folder.
  set_target_properties(${target} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR}
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# A Qt Test program run headless by ctest.
#   ktorv_add_test(NAME tst_x SOURCES a.cpp b.cpp LIBS ktorv_core [LABELS core] [TIMEOUT s])
function(ktorv_add_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  if(KTORV_TSAN)
    target_sources(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/tsan_defaults.cpp)
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} Qt6::Test)
  if(NOT KTORV_SANITIZE AND NOT KTORV_TSAN)
    # The test's own code needs no optimising; the libraries it tests keep theirs.
    target_compile_options(${ARG_NAME} PRIVATE -O0)
  endif()
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}")
endfunction()
