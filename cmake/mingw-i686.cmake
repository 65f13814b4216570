# The product: a 32-bit Windows program.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VP_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Double arithmetic in SSE2 registers, as in the 64-bit and native builds: x87
# registers carry extended precision and round twice. Set as options rather
# than initial flags, so a build folder made before keeps up too.
add_compile_options(-msse2 -mfpmath=sse)
