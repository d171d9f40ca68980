# quillary_program_manifest(<target>): embeds cmake/program.manifest.in in a Windows program as
# its application manifest (resource 1 of type 24, which Windows reads when it starts the exe):
# the program runs with the rights of whoever starts it and never asks to be raised (so Windows
# never redirects its writes as it does the game's), is written for Windows 10 and later, reaches
# paths longer than 260 characters where the system allows them, draws itself at each monitor's
# own scale (PerMonitorV2), and has the current common controls.
enable_language(RC)

function(quillary_program_manifest target)
  set(QUILLARY_MANIFEST_NAME ${target})
  set(QUILLARY_MANIFEST_EXE ${target}.exe)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/program.manifest.in ${manifest} @ONLY)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc "1 24 \"${manifest}\"\n")
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc PROPERTIES
                              OBJECT_DEPENDS ${manifest})
endfunction()
