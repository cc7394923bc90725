# The translation file is kept as UTF-8 with LF line ends for review; the
# engine carries it as RCDATA 20 in UTF-16 little-endian with a byte-order
# mark and CR LF line ends. setup.rc finds the generated file through the
# include path of the Setup target.
set(KVX_TRANSLATIONS_SOURCE ${CMAKE_SOURCE_DIR}/resources/translations/SetupTranslations.txt)
set(KVX_TRANSLATIONS_DIR ${CMAKE_BINARY_DIR}/translations)
set(KVX_TRANSLATIONS_RESOURCE ${KVX_TRANSLATIONS_DIR}/SetupTranslations.dat)
add_custom_command(OUTPUT ${KVX_TRANSLATIONS_RESOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KVX_TRANSLATIONS_DIR}
  COMMAND sh -c "{ printf '\\377\\376'; sed 's/\\r$//; s/$/\\r/' \"$1\" | iconv -f UTF-8 -t UTF-16LE; } > \"$2\""
    encode ${KVX_TRANSLATIONS_SOURCE} ${KVX_TRANSLATIONS_RESOURCE}
  DEPENDS ${KVX_TRANSLATIONS_SOURCE}
  VERBATIM)
add_custom_target(kvx_translations DEPENDS ${KVX_TRANSLATIONS_RESOURCE})
add_dependencies(Setup kvx_translations)
target_include_directories(Setup PRIVATE ${KVX_TRANSLATIONS_DIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/setup.rc PROPERTIES
  OBJECT_DEPENDS ${KVX_TRANSLATIONS_RESOURCE})
