# The built-in pictures are drawn at build time by resources/art/make_art.sh.
# setup.rc includes a generated fragment that names them, so Setup relinks
# whenever the script changes.
set(KVX_ART_SCRIPT ${CMAKE_SOURCE_DIR}/resources/art/make_art.sh)
set(KVX_ART_DIR ${CMAKE_BINARY_DIR}/artwork)
set(KVX_ART_BITMAPS MODERN05 MODERNSMALL25 MODERNSMALL16)
set(KVX_ART_PNGS XPINFO XPQUESTION WIN7INFO WIN7QUESTION)
set(KVX_ART_FILES ${KVX_ART_DIR}/WIZARD2IMAGE.jpg)
set(KVX_ART_RC "")
foreach(name ${KVX_ART_BITMAPS})
  list(APPEND KVX_ART_FILES ${KVX_ART_DIR}/${name}.bmp)
  string(APPEND KVX_ART_RC "${name} BITMAP \"${KVX_ART_DIR}/${name}.bmp\"\n")
endforeach()
string(APPEND KVX_ART_RC "WIZARD2IMAGE JPEG \"${KVX_ART_DIR}/WIZARD2IMAGE.jpg\"\n")
foreach(name ${KVX_ART_PNGS})
  list(APPEND KVX_ART_FILES ${KVX_ART_DIR}/${name}.png)
  string(APPEND KVX_ART_RC "${name} PNG \"${KVX_ART_DIR}/${name}.png\"\n")
endforeach()

add_custom_command(OUTPUT ${KVX_ART_FILES}
  COMMAND sh ${KVX_ART_SCRIPT} ${KVX_ART_DIR}
  DEPENDS ${KVX_ART_SCRIPT}
  VERBATIM)
add_custom_target(kvx_artwork DEPENDS ${KVX_ART_FILES})
add_dependencies(Setup kvx_artwork)

file(GENERATE OUTPUT ${KVX_ART_DIR}/artwork_resources.rc CONTENT "${KVX_ART_RC}")
target_include_directories(Setup PRIVATE ${KVX_ART_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/setup.rc APPEND PROPERTY
  OBJECT_DEPENDS ${KVX_ART_FILES} ${KVX_ART_DIR}/artwork_resources.rc)
