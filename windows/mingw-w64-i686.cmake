# Cross-compiles for 32-bit Windows with Debian's MinGW-w64 tool chain
# (g++-mingw-w64-i686 and its binutils).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAVELO_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
