# vpcalc on the command line: one expression, standard input, --document, and
# the options. Each row: wanted exit code, standard output and standard error
# (both as anchored regular expressions), then the command.
include(${CMAKE_CURRENT_LIST_DIR}/cli_expect.cmake)

file(WRITE ${WORK}/lines.txt "1+2*3\r\n(1\n\"x\"\n")
file(WRITE ${WORK}/doc.ini "[Main]\nKey=X\n")
# The three forms, as the README gives them.
set(usage "usage: vpcalc EXPR [^\n]*\n +vpcalc +answer each line[^\n]*\n +vpcalc --document FILE \\[EXPR\\][^\n]*\n")

expect(0 "2\n" "" ${VPCALC} "len(left(\"abcdef\", abs(-2)))")
expect(0 "Syntax error\n" "" ${VPCALC} "1 2")
expect(0 "7\nUnbalanced parentheses\nx\n" "" ${VPCALC} INPUT_FILE ${WORK}/lines.txt)
expect(0 "Found\n" "" ${VPCALC} --document ${WORK}/doc.ini "find(\"x\")")
expect(0 "\n" "" ${VPCALC} --document ${WORK}/doc.ini "find(\"q\")")
expect(0 "1\n" "" ${VPCALC} -1+2)
expect(0 "-3\n" "" ${VPCALC} "-(1+2)")
expect(0 "${usage}" "" ${VPCALC} --help)
expect(0 "vpcalc 0\\.4\n" "" ${VPCALC} --version)
expect(0 "${usage}" "" ${VPCALC} --help "1+1")
expect(2 "" "${usage}" ${VPCALC} --frobnicate)
expect(2 "" "${usage}" ${VPCALC} --1)
expect(2 "" "${usage}" ${VPCALC} --)
expect(2 "" "${usage}" ${VPCALC} --Help)
expect(2 "" "${usage}" ${VPCALC} --document)
expect(2 "" "${usage}" ${VPCALC} --document ${WORK}/doc.ini --verbose "1")
expect(2 "" "vpcalc: cannot read [^\n]*missing\\.ini\n" ${VPCALC} --document ${WORK}/missing.ini "1")
