# Run by the 32-bit build after each evaluator library: fails when its code
# computes with x87 instructions, which round in extended precision and would
# let the 32-bit program answer differently from the others. Moving a double
# through st(0), as the 32-bit calling convention returns it, and exact
# operations (loads, stores, integer conversions, sign, comparisons) are fine.
#   cmake -DOBJDUMP=... -DLIBRARY=... -P NoX87Arithmetic.cmake
execute_process(COMMAND "${OBJDUMP}" -d --no-show-raw-insn "${LIBRARY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot disassemble ${LIBRARY}")
endif()
string(REGEX MATCHALL
  "[^\n]*\t(f(i?(add|sub|mul|div))[a-z]*|fsqrt|fsin|fcos|fsincos|fptan|fpatan|fyl2x|fyl2xp1|f2xm1|fscale|fprem1?|frndint|fxtract|fldpi|fldl2e|fldl2t|fldlg2|fldln2)[ \n][^\n]*"
  hits "${listing}")
if(hits)
  list(LENGTH hits count)
  list(SUBLIST hits 0 5 first)
  string(REPLACE ";" "\n" first "${first}")
  message(FATAL_ERROR "${LIBRARY} computes with ${count} x87 instructions, for example:\n${first}\n"
                      "Double arithmetic must stay in SSE2 registers (-msse2 -mfpmath=sse).")
endif()
