# What the web build needs before any target is made: Debian's emscripten
# (3.1.6, clang 14, libc++ 13) has no packages of its own for the header-only
# libraries, and its sysroot must not see the host's /usr/include (glibc's
# headers would shadow musl's), so each library's own folder is linked into a
# folder of the build and only that folder is searched.

# Scene, configuration and script errors are exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Clang below 15 has only <experimental/coroutine> (engine/core/Coroutine.h
# maps it) and warns that it is deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)

set(KELVORA_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${KELVORA_HOST_INCLUDE})
foreach(library nlohmann glm CLI)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "the web build needs /usr/include/${library}: run tools/setup.sh --web")
  endif()
  file(CREATE_LINK /usr/include/${library} ${KELVORA_HOST_INCLUDE}/${library} SYMBOLIC)
endforeach()

foreach(target nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${KELVORA_HOST_INCLUDE})
  # Treated as a system folder, so their warnings are not ours.
  set_target_properties(${target} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${KELVORA_HOST_INCLUDE})
endforeach()
