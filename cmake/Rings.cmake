# Each library of a ring shows its users only the folders and headers that belong to it, so that
# an include across the rings that the design does not allow fails to compile:
#
#   quillary_expose(<target> <root> <path>...)
#
# makes a folder of the build tree that holds only <root>/<path>... (as symbolic links under the
# same relative paths) and puts it on the target's public include path. A target sees its own
# view and the views of what it links; nothing puts the source root itself on an include path.
function(quillary_expose target root)
  set(view "${PROJECT_BINARY_DIR}/include-views/${target}")
  file(REMOVE_RECURSE "${view}")
  foreach(path IN LISTS ARGN)
    set(source "${PROJECT_SOURCE_DIR}/${root}/${path}")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "quillary_expose(${target}): ${root}/${path} does not exist")
    endif()
    get_filename_component(parent "${view}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${source}" "${view}/${path}" SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${view}")
  else()
    target_include_directories(${target} PUBLIC "${view}")
  endif()
endfunction()
