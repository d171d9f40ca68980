# quillary_program_icon(<target> <picture.xpm>): gives a Windows program its icon, made from our
# XPM pixel art by tools/icon/XpmToIco.cpp, and its version resource (src/qt/resources/quillary.rc.in).
enable_language(RC)

set(QUILLARY_XPM_TO_ICO_SOURCES ${PROJECT_SOURCE_DIR}/tools/icon/XpmToIco.cpp
                                ${PROJECT_SOURCE_DIR}/tools/icon/PixelArt.cpp)
if(CMAKE_CROSSCOMPILING)
  # The converter runs where the build runs, so it is built by that machine's compiler.
  find_program(QUILLARY_HOST_CXX NAMES c++ g++ clang++ REQUIRED
               DOC "The build machine's C++ compiler, for the icon converter")
  set(QUILLARY_XPM_TO_ICO ${PROJECT_BINARY_DIR}/host/xpm-to-ico)
  add_custom_command(
    OUTPUT ${QUILLARY_XPM_TO_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/host
    COMMAND ${QUILLARY_HOST_CXX} -std=c++20 -O1 -o ${QUILLARY_XPM_TO_ICO} ${QUILLARY_XPM_TO_ICO_SOURCES}
    DEPENDS ${QUILLARY_XPM_TO_ICO_SOURCES} ${PROJECT_SOURCE_DIR}/tools/icon/PixelArt.h
    COMMENT "Building the icon converter for the build machine")
else()
  set(QUILLARY_XPM_TO_ICO xpm-to-ico)  # tools/icon
endif()

function(quillary_program_icon target picture)
  get_filename_component(name ${picture} NAME_WE)
  set(QUILLARY_ICON ${CMAKE_CURRENT_BINARY_DIR}/${name}.ico)
  add_custom_command(
    OUTPUT ${QUILLARY_ICON}
    COMMAND ${QUILLARY_XPM_TO_ICO} ${picture} ${QUILLARY_ICON}
    DEPENDS ${picture} ${QUILLARY_XPM_TO_ICO}
    COMMENT "Making ${name}.ico")
  configure_file(${PROJECT_SOURCE_DIR}/src/qt/resources/quillary.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
                              OBJECT_DEPENDS ${QUILLARY_ICON})
endfunction()
