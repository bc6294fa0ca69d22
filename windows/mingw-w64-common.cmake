# Cross-compiles for Windows with Debian's MinGW-w64 tool chain, whose prefix
# (TAVELO_MINGW_PREFIX) and processor the tool-chain file of each build sets first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TAVELO_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${TAVELO_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${TAVELO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TAVELO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
