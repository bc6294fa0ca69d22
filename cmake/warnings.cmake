# The project's compiler warnings, one list for every build that compiles our sources: the main
# build, the fuzz build and the Windows build. TAVELO_WERROR turns them into errors.
option(TAVELO_WERROR "Treat warnings as errors" OFF)
set(TAVELO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wcast-qual -Wformat=2 -Wundef -Wnon-virtual-dtor)
# GCC 12 warns falsely about string concatenation such as "(" + std::string at -O2 and above
# (-Wrestrict on an inlined memcpy of an impossible size), in every optimised build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TAVELO_WARNINGS -Wno-restrict)
endif()
if(TAVELO_WERROR)
  list(APPEND TAVELO_WARNINGS -Werror)
endif()
