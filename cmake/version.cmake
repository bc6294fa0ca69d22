# The version lives in one place, the first line of debian/changelog ("tavelo (X.Y.Z) ..."):
# the package takes it from there, and every build reads it here before its project() line.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog" tavelo_changelog_head LIMIT_COUNT 1)
if(NOT tavelo_changelog_head MATCHES "^tavelo \\(([0-9]+\\.[0-9]+\\.[0-9]+)\\)")
  message(FATAL_ERROR "debian/changelog does not begin with 'tavelo (X.Y.Z)': ${tavelo_changelog_head}")
endif()
set(TAVELO_VERSION "${CMAKE_MATCH_1}")
