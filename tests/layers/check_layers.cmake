# Builds each layer probe (tests/layers/CMakeLists.txt) and checks the outcome: a probe that
# should build builds, and one that should not fails because its header is not found (GCC's and
# Clang's words for it), not for any other reason.
# Then it checks that no layer's file includes another layer's header by a path from its own
# folder, which the include folders cannot refuse.
#   cmake -DBUILD_DIR=... -DPLATFORM_DIR=... -DCASES="target|header|builds;..." -P check_layers.cmake
set(failures 0)
foreach(case ${CASES})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 target)
  list(GET fields 1 header)
  list(GET fields 2 expect)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE "." "\\." header_pattern "${header}")
  if(expect STREQUAL "builds")
    if(status EQUAL 0)
      message(STATUS "ok: ${target} includes ${header} and builds")
    else()
      message(STATUS "FAIL: ${target} includes ${header}, which its layer may, and does not build:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(status EQUAL 0)
    message(STATUS "FAIL: ${target} includes ${header}, which its layer may not, and builds")
    math(EXPR failures "${failures} + 1")
  elseif(output MATCHES "${header_pattern}(: No such file or directory|' file not found)")
    message(STATUS "ok: ${target} cannot include ${header}: not found")
  else()
    message(STATUS "FAIL: ${target} includes ${header} and fails, but not for want of it:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# The include folders check the form every source uses, a path from the platform's root. A path
# from the including file's own folder ("../user/core/window.h", or "headless/headless_driver.h" in
# the display core) would pass them by, so no file of a layer may include a path with a folder
# in it that its own folder resolves.
file(GLOB_RECURSE layer_files ${PLATFORM_DIR}/*.h ${PLATFORM_DIR}/*.cpp)
foreach(file ${layer_files})
  get_filename_component(folder ${file} DIRECTORY)
  if(folder STREQUAL PLATFORM_DIR)
    continue()  # start-up, which may include every layer
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
    if(EXISTS ${folder}/${path})
      file(RELATIVE_PATH shown ${PLATFORM_DIR} ${file})
      message(STATUS "FAIL: ${shown} includes \"${path}\" from its own folder, past the layer table")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check(s) failed")
endif()
