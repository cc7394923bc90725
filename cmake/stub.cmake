# The single-file installer's stub KVXStub.exe: static, Unicode, GUI subsystem
# (no window unless an error must be shown). kvxpack appends the archive of a
# distribution to a copy of it. It shares the archive reader and the PE
# header reader with kvxpack, and inflates with the mingw-w64 zlib.
# The static archive, by name: the import library would make the stub need zlib1.dll.
find_library(KVX_STATIC_ZLIB NAMES libz.a REQUIRED)
find_path(KVX_ZLIB_INCLUDE zlib.h REQUIRED)
add_executable(KVXStub WIN32 ${CMAKE_SOURCE_DIR}/stub/win32/stub_main.cpp
  ${CMAKE_SOURCE_DIR}/packager/archive_format.cpp ${CMAKE_SOURCE_DIR}/packager/archive_reader.cpp
  ${CMAKE_SOURCE_DIR}/packager/pe_file.cpp ${CMAKE_SOURCE_DIR}/resources/stub.rc)
target_compile_definitions(KVXStub PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
target_compile_options(KVXStub PRIVATE -Os -ffunction-sections -fdata-sections)
target_link_options(KVXStub PRIVATE -municode -static -static-libgcc -static-libstdc++
  $<$<CONFIG:Release,MinSizeRel>:-s> -Wl,--gc-sections)
target_include_directories(KVXStub PRIVATE ${KVX_ZLIB_INCLUDE})
target_link_libraries(KVXStub PRIVATE ${KVX_STATIC_ZLIB} kernel32 user32 advapi32)
kvx_check_imports(KVXStub)
set_target_properties(KVXStub PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
