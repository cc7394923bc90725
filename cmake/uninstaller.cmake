# The uninstaller program: static, Unicode, GUI subsystem, carried inside
# Setup.exe as RCDATA 5. setup.rc includes a generated fragment that names the
# built program, so Setup relinks whenever the uninstaller changes.
add_executable(Uninstaller WIN32 ${CMAKE_SOURCE_DIR}/uninstaller/win32/uninstaller_main.cpp
  ${CMAKE_SOURCE_DIR}/resources/uninstaller.rc)
target_link_options(Uninstaller PRIVATE -municode -static -static-libgcc -static-libstdc++
  $<$<CONFIG:Release,MinSizeRel>:-s> -Wl,--gc-sections)
target_link_libraries(Uninstaller PRIVATE kvx_uninstaller kvx_win32 kvx_engine ${KVX_KNOWN_DLL_LIBS})
kvx_check_imports(Uninstaller)
# A fixed place: the resource compiler's dependency must be a plain path.
set_target_properties(Uninstaller PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(KVX_UNINSTALLER_EXE ${CMAKE_BINARY_DIR}/Uninstaller.exe)

set(KVX_UNINSTALLER_RC_DIR ${CMAKE_BINARY_DIR}/uninstaller_rc)
file(GENERATE OUTPUT ${KVX_UNINSTALLER_RC_DIR}/uninstaller_resource.rc
  CONTENT "5 RCDATA \"${KVX_UNINSTALLER_EXE}\"\n")
add_dependencies(Setup Uninstaller)
target_include_directories(Setup PRIVATE ${KVX_UNINSTALLER_RC_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/setup.rc APPEND PROPERTY
  OBJECT_DEPENDS ${KVX_UNINSTALLER_EXE} ${KVX_UNINSTALLER_RC_DIR}/uninstaller_resource.rc)
