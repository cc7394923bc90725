# The permissions tool KVX-SetACL.exe: static, Unicode, GUI subsystem (no
# window), carried inside the uninstaller as RCDATA 30, which writes it out
# on "/GETSETACL". uninstaller.rc includes a generated fragment naming it.
add_executable(KVXSetACL WIN32 ${CMAKE_SOURCE_DIR}/setacl/win32/setacl_main.cpp
  ${CMAKE_SOURCE_DIR}/resources/setacl.rc)
target_link_options(KVXSetACL PRIVATE -municode -static -static-libgcc -static-libstdc++
  $<$<CONFIG:Release,MinSizeRel>:-s> -Wl,--gc-sections)
target_compile_options(KVXSetACL PRIVATE -Os)
target_link_libraries(KVXSetACL PRIVATE kvx_setacl kvx_engine kernel32 advapi32)
kvx_check_imports(KVXSetACL)
set_target_properties(KVXSetACL PROPERTIES OUTPUT_NAME KVX-SetACL
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(KVX_SETACL_EXE ${CMAKE_BINARY_DIR}/KVX-SetACL.exe)

set(KVX_SETACL_RC_DIR ${CMAKE_BINARY_DIR}/setacl_rc)
file(GENERATE OUTPUT ${KVX_SETACL_RC_DIR}/setacl_resource.rc
  CONTENT "30 RCDATA \"${KVX_SETACL_EXE}\"\n")
add_dependencies(Uninstaller KVXSetACL)
target_include_directories(Uninstaller PRIVATE ${KVX_SETACL_RC_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/uninstaller.rc APPEND PROPERTY
  OBJECT_DEPENDS ${KVX_SETACL_EXE} ${KVX_SETACL_RC_DIR}/setacl_resource.rc)
