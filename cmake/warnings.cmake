# The project's compiler warnings, one list for every build that compiles our sources: the main
# build, the fuzz build and the Windows build. TAVELO_WERROR turns them into errors.
option(TAVELO_WERROR "Treat warnings as errors" OFF)
set(TAVELO_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wcast-qual -Wformat=2 -Wundef -Wnon-virtual-dtor)
if(TAVELO_WERROR)
  list(APPEND TAVELO_WARNINGS -Werror)
endif()
