# vp_libm: musl's double functions from Debian's musl source package (fetched
# by scripts/setup.sh, never committed), compiled the same way into every build
# so that the native and the Windows programs give the same answers. The C
# library's own functions differ: mingw-w64's i686 runtime computes sin and cos
# with x87 instructions, whose argument reduction is poor.
if(NOT VP_MUSL_ROOT OR NOT EXISTS "${VP_MUSL_ROOT}/src/internal/libm.h")
  message(FATAL_ERROR "VP_MUSL_ROOT does not hold musl's source; run scripts/setup.sh")
endif()
set(VP_LIBM_DIR "${CMAKE_SOURCE_DIR}/evaluator/libm")
file(STRINGS "${VP_LIBM_DIR}/musl-sources.txt" vp_musl_files REGEX "^[^#].*\\.c$")
list(TRANSFORM vp_musl_files PREPEND "${VP_MUSL_ROOT}/src/math/")

add_library(vp_libm STATIC ${vp_musl_files})
target_include_directories(vp_libm PRIVATE "${VP_LIBM_DIR}/shim" "${VP_MUSL_ROOT}/src/internal"
  "${VP_MUSL_ROOT}/arch/generic")
target_include_directories(vp_libm PUBLIC "${VP_LIBM_DIR}")
set_target_properties(vp_libm PROPERTIES C_STANDARD 99 C_EXTENSIONS OFF)
# musl's own build flags for its math: IEEE double evaluation, no contraction
# into fused multiply-adds, no assumptions about the rounding mode. It is
# third-party code, so neither our warnings nor the sanitizers apply.
target_compile_options(vp_libm PRIVATE -include "${VP_LIBM_DIR}/shim/musl_names.h" -O2 -fno-builtin
  -ffp-contract=off -frounding-math -fexcess-precision=standard -fno-strict-aliasing -w -Werror=implicit-function-declaration -fno-sanitize=all)
