# kvxpack.exe: the packaging tool for vendors on Windows, from the same sources
# as the host build's kvxpack (packager/CMakeLists.txt). A console program,
# static like the others, taking its arguments as UTF-16 (wmain) so paths in
# any language reach it whole. It sits beside Setup.exe and KVXStub.exe, which
# it takes by default.
add_subdirectory(${CMAKE_SOURCE_DIR}/packager ${CMAKE_BINARY_DIR}/packager)
target_compile_options(kvx_sim PRIVATE -ffunction-sections -fdata-sections -Os)
target_compile_options(kvx_packager PRIVATE -ffunction-sections -fdata-sections -Os)
target_link_options(kvxpack PRIVATE -municode -static -static-libgcc -static-libstdc++
  $<$<CONFIG:Release,MinSizeRel>:-s> -Wl,--gc-sections)
set_target_properties(kvxpack PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The import check is in packager/CMakeLists.txt: a build step must be added
# where its target is made.
