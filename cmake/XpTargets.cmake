# Helpers that keep every folder's CMakeLists.txt to a line or two: a library is the
# sources of one folder, a test program is the test sources of one folder.

# xp_library(NAME DIRECTORY dir [DEPENDS lib...]): a static library of dir/*.cpp.
function(xp_library name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  else()
    # A layer that has no sources yet still takes part in the dependency chain.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# xp_test(NAME DIRECTORY dir [DEPENDS lib...]): a GoogleTest program of dir/*.cpp with the
# main of tests/support/TestMain.cpp, each test registered with CTest.
function(xp_test name)
  cmake_parse_arguments(ARG "" "DIRECTORY" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} xp_test_main)
  # Listing the tests of a Windows build starts Wine, and on first use makes its prefix.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
    PROPERTIES ENVIRONMENT "XP_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# xp_program(NAME DESCRIPTION text): marks the executable NAME as one of the programs that
# ship. Its Windows build carries a version resource with the project's version and the
# description, and it installs into XP_INSTALL_BINDIR (XpPackaging.cmake).
function(xp_program name)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
  if(WIN32)
    set(XP_PROGRAM_NAME ${name})
    set(XP_PROGRAM_DESCRIPTION ${ARG_DESCRIPTION})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionResource.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${XP_INSTALL_BINDIR})
endfunction()
