# The shipped Windows programs: static, Unicode, GUI subsystem.
enable_language(RC)
file(GLOB KVX_WIN32_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp
  ${CMAKE_SOURCE_DIR}/ui/win32/*.cpp)
list(FILTER KVX_WIN32_SOURCES EXCLUDE REGEX ".*/setup_main\\.cpp$")
add_library(kvx_win32 STATIC ${KVX_WIN32_SOURCES})
target_link_libraries(kvx_win32 PUBLIC kvx_engine)
target_compile_definitions(kvx_engine PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0601)

add_executable(Setup WIN32 ${CMAKE_SOURCE_DIR}/ui/win32/setup_main.cpp
  ${CMAKE_SOURCE_DIR}/resources/setup.rc)
target_link_options(Setup PRIVATE -municode -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release,MinSizeRel>:-s>
  -Wl,--file-alignment,4096
  -Wl,--gc-sections)
target_compile_options(kvx_engine PRIVATE -ffunction-sections -fdata-sections -Os)
target_compile_options(kvx_win32 PRIVATE -ffunction-sections -fdata-sections -Os)
# Only KnownDLLs, which Windows always maps from its own folder, are imported
# at load time; every other system DLL is loaded from system32 explicitly
# (platform/win32/system_library.h), so a DLL planted beside Setup.exe or in
# the current directory is never loaded. COM's DLLs are loaded the same way,
# on first use (platform/win32/com_library.h): most runs never need them.
set(KVX_KNOWN_DLL_LIBS kernel32 user32 gdi32 advapi32 shell32 comdlg32 shlwapi)
target_link_libraries(Setup PRIVATE kvx_win32 kvx_engine ${KVX_KNOWN_DLL_LIBS})
set_target_properties(Setup PROPERTIES OUTPUT_NAME Setup)

# Fails the build of `target` when the shell pipeline `finding`, given the
# built file as $1, prints or finds anything; `problem` says what it found.
function(kvx_refuse_build target finding problem)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND sh -c "${finding} && { echo \"$1 ${problem}\" >&2; exit 1; } || exit 0"
      check $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# Fails the build when the import table names any DLL outside that list.
set(KVX_KNOWN_DLLS "kernel32|user32|gdi32|advapi32|shell32|comdlg32|shlwapi|msvcrt|ntdll")
function(kvx_check_imports target)
  kvx_refuse_build(${target}
    "${CMAKE_OBJDUMP} -p \"$1\" | sed -n 's/^.*DLL Name: //p' | grep -viE '^(${KVX_KNOWN_DLLS})\\.dll$'"
    "imports DLLs outside the KnownDLLs list")
endfunction()
kvx_check_imports(Setup)
# Fails the build when the compiler turned a call into a call of
# __cxa_pure_virtual: it does so for an interface it believes no object can
# implement, such as a COM interface declared in an unnamed namespace, and the
# call would end the program.
kvx_refuse_build(kvx_win32
  "${CMAKE_OBJDUMP} -dr \"$1\" | grep -q 'DISP32[[:space:]]*___cxa_pure_virtual'"
  "calls __cxa_pure_virtual")
add_subdirectory(tests/contract)
include(cmake/translations.cmake)
# After translations.cmake, which sets setup.rc's dependencies that this appends to.
include(cmake/uninstaller.cmake)
include(cmake/setacl.cmake)
include(cmake/intermediary.cmake)
include(cmake/stub.cmake)
# After stub.cmake, whose static zlib it links too.
include(cmake/kvxpack.cmake)
include(cmake/artwork.cmake)
add_subdirectory(examples)
