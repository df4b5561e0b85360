# One static library per folder of src/, named after its path: src/platform/db/odbc -> qx_platform_db_odbc.
# Sources are the .cpp/.h (and .qrc) files of the folder itself, not of its sub-folders.

function(_qx_name_from_path out base)
  file(RELATIVE_PATH rel ${base} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" rel "${rel}")
  set(${out} "qx_${rel}" PARENT_SCOPE)
endfunction()

# qx_library([DEPS lib...] [EXTRA_SOURCES file...])
function(qx_library)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_SOURCES" ${ARGN})
  _qx_name_from_path(name ${PROJECT_SOURCE_DIR}/src)
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set(QX_LIBRARY ${name} PARENT_SCOPE)
endfunction()

# qx_tests(LIBS lib... [SUPPORT file...])
# Every tst_*.cpp of the folder becomes one QtTest executable registered with CTest.
# Each test runs offscreen, with its own settings, data and program folders under the build tree,
# so no test sees the user's real settings or another test's files.
function(qx_tests)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LIBS;SUPPORT" ${ARGN})
  _qx_name_from_path(prefix ${PROJECT_SOURCE_DIR}/tests)
  string(REPLACE "qx_" "" prefix "${prefix}")
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    set(target "${prefix}_${base}")
    add_executable(${target} ${src} ${ARG_SUPPORT})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} qx_testsupport Qt6::Test)
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    # Test tables write only the leading fields of a case and let the rest take their defaults.
    target_compile_options(${target} PRIVATE -Wno-missing-field-initializers)
    target_compile_definitions(${target} PRIVATE
      QX_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
      QX_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    set(home ${CMAKE_CURRENT_BINARY_DIR}/home/${base})
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QX_TEST_HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/run;QX_PROGRAM_DIR=${home}/program;QX_EMBEDDED_ROOT=${home}/servers;QX_TOOLS_DIR=${PROJECT_BINARY_DIR}/tools;LANG=C.UTF-8")
  endforeach()
endfunction()

# qx_bench(name source LIBS lib...): a benchmark program; not a test, it prints ratios.
function(qx_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS})
endfunction()

# Adds each listed sub-folder that already has a CMakeLists.txt (folders arrive one issue at a time).
function(qx_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# qx_lazy_library(target pkgtarget libfile define): a library the target opens when it first needs
# it (platform/vb/LazyLibrary.h) instead of linking it, so that loading it does not delay start-up:
# the target gets its headers, and the library's run-time file name (its soname, "libzip.so.4") as
# the text macro `define`.
function(qx_lazy_library target pkgtarget libfile define)
  get_target_property(dirs ${pkgtarget} INTERFACE_INCLUDE_DIRECTORIES)
  if(dirs)
    target_include_directories(${target} PRIVATE ${dirs})
  endif()
  set(name ${libfile})
  if(IS_SYMLINK ${libfile})
    file(READ_SYMLINK ${libfile} name)
    get_filename_component(name ${name} NAME)
  endif()
  target_compile_definitions(${target} PRIVATE ${define}="${name}")
  target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
endfunction()
