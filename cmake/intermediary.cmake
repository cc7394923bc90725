# The intermediary program KVXIntermediary.exe: static, Unicode, GUI subsystem
# (no window), carried inside Setup.exe as resource type "INTERMEDIARY" 12,
# which the install writes into the program folder for no-UAC shortcuts.
# setup.rc includes a generated fragment naming it.
add_executable(KVXIntermediary WIN32 ${CMAKE_SOURCE_DIR}/intermediary/win32/intermediary_main.cpp
  ${CMAKE_SOURCE_DIR}/resources/intermediary.rc)
target_link_options(KVXIntermediary PRIVATE -municode -static -static-libgcc -static-libstdc++
  $<$<CONFIG:Release,MinSizeRel>:-s> -Wl,--gc-sections)
target_compile_options(KVXIntermediary PRIVATE -Os)
target_link_libraries(KVXIntermediary PRIVATE kvx_intermediary kvx_win32 kvx_engine
  ${KVX_KNOWN_DLL_LIBS})
kvx_check_imports(KVXIntermediary)
set_target_properties(KVXIntermediary PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(KVX_INTERMEDIARY_EXE ${CMAKE_BINARY_DIR}/KVXIntermediary.exe)

set(KVX_INTERMEDIARY_RC_DIR ${CMAKE_BINARY_DIR}/intermediary_rc)
file(GENERATE OUTPUT ${KVX_INTERMEDIARY_RC_DIR}/intermediary_resource.rc
  CONTENT "12 INTERMEDIARY \"${KVX_INTERMEDIARY_EXE}\"\n")
add_dependencies(Setup KVXIntermediary)
target_include_directories(Setup PRIVATE ${KVX_INTERMEDIARY_RC_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/setup.rc APPEND PROPERTY
  OBJECT_DEPENDS ${KVX_INTERMEDIARY_EXE} ${KVX_INTERMEDIARY_RC_DIR}/intermediary_resource.rc)
