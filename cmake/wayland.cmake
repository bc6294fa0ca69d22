# Code generated from Wayland protocol definitions by wayland-scanner, for the Wayland display
# and for the tests' clients and compositor.
#
#   tavelo_wayland_protocols(TARGET XML...)
#
# gives TARGET each protocol's client and server headers, as system headers (their casts are
# theirs, the warnings ours), and its interface code. Each protocol is generated and compiled
# once in the build, into an object library of its own (tavelo_wayland_<name>) that every
# target with that protocol links, whichever side it takes.
find_program(WAYLAND_SCANNER wayland-scanner)
enable_language(C)  # the scanner's code is C
set(TAVELO_WAYLAND_OUT ${CMAKE_BINARY_DIR}/wayland-protocols)

function(tavelo_wayland_protocol_library name xml)
  set(out ${TAVELO_WAYLAND_OUT})
  set(code ${out}/${name}-protocol.c)
  set(client ${out}/${name}-client-protocol.h)
  set(server ${out}/${name}-server-protocol.h)
  add_custom_command(
    OUTPUT ${code} ${client} ${server}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${client}
    COMMAND ${WAYLAND_SCANNER} server-header ${xml} ${server}
    DEPENDS ${xml} COMMENT "Generating the code of the Wayland protocol ${name}")
  add_library(tavelo_wayland_${name} OBJECT ${code} ${client} ${server})
  target_include_directories(tavelo_wayland_${name} SYSTEM INTERFACE ${out})
endfunction()

function(tavelo_wayland_protocols target)
  if(NOT WAYLAND_SCANNER)
    message(FATAL_ERROR "tavelo_wayland_protocols: wayland-scanner is missing")
  endif()
  foreach(xml ${ARGN})
    get_filename_component(name ${xml} NAME_WE)
    if(NOT TARGET tavelo_wayland_${name})
      tavelo_wayland_protocol_library(${name} ${xml})
    endif()
    target_link_libraries(${target} PRIVATE tavelo_wayland_${name})
  endforeach()
endfunction()
