# The module's sources and resource files, one list for both builds that compile them: the
# platform build (module/CMakeLists.txt) and the native Windows build (windows/CMakeLists.txt).
set(TAVELO_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TAVELO_MODULE_SOURCES
  ${TAVELO_MODULE_DIR}/shell/winmain.cpp
  ${TAVELO_MODULE_DIR}/shell/saverwnd.cpp
  ${TAVELO_MODULE_DIR}/shell/saverdef.cpp
  ${TAVELO_MODULE_DIR}/shell/clearscreen.cpp
  ${TAVELO_MODULE_DIR}/shell/rundialog.cpp
  ${TAVELO_MODULE_DIR}/settings/profile.cpp
  ${TAVELO_MODULE_DIR}/settings/configdlg.cpp
  ${TAVELO_MODULE_DIR}/animation/polygon.cpp
  ${TAVELO_MODULE_DIR}/password/encode.cpp
  ${TAVELO_MODULE_DIR}/password/changepw.cpp
  ${TAVELO_MODULE_DIR}/password/prompt.cpp)
set(TAVELO_MODULE_RC ${TAVELO_MODULE_DIR}/resources/tavelo.rc)
set(TAVELO_MODULE_RC_DEPENDS ${TAVELO_MODULE_RC} ${TAVELO_MODULE_DIR}/resources/resource.h)
