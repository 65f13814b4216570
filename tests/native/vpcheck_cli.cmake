# vpcheck on the command line: the exit codes, a problem line, a UTF-16 file,
# and the options. Each row: wanted exit code, standard output and standard
# error (both as anchored regular expressions), then the command.
# WINE_ENV, when given, runs the Windows program under Wine, with the settings it names.
include(${CMAKE_CURRENT_LIST_DIR}/cli_expect.cmake)
if(WINE_ENV)
  set(RUN bash -c "source \"${WINE_ENV}\" && exec wine \"$@\"" wine)
endif()
set(VPCHECK ${RUN} ${VPCHECK})

set(head "[Version]\r\nSignature=\"$Windows NT$\"\r\nPnpLockdown=1\r\n")
file(WRITE ${WORK}/clean.inf "${head}[DefaultInstall.NTamd64]\r\nCopyFiles=@drv.sys\r\n")
file(WRITE ${WORK}/warned.inf "${head}[Lonely]\r\n")
file(WRITE ${WORK}/broken.inf "${head}[DefaultInstall.NTamd64]\r\nCopyFiles=Drivers_Dir\r\n")
file(WRITE ${WORK}/plain.ini "[Main]\nk=1\nk=2\n")
# A name the ANSI code page cannot hold, on Windows opened by its wide form only.
file(WRITE "${WORK}/broken中.inf" "${head}[DefaultInstall.NTamd64]\r\nCopyFiles=Drivers_Dir\r\n")
# A referenced name that holds a control character and an ANSI byte (é in Windows-1252).
execute_process(COMMAND printf "[Version]\\r\\nSignature=\"$Chicago$\"\\r\\nPnpLockdown=1\\r\\n[DefaultInstall.NTamd64]\\r\\nCopyFiles=a\\001b\\351\\r\\n"
                OUTPUT_FILE ${WORK}/control.inf)
# The broken file again as UTF-16 LE with its byte order mark, written byte by byte
# ("é" in a [Strings] value is sound there).
set(utf16_text "${head}[DefaultInstall.NTamd64]\r\nCopyFiles=Drivers_Dir\r\n[Strings]\r\nA=\"caf")
set(hex "fffe")
string(LENGTH "${utf16_text}" n)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  string(SUBSTRING "${utf16_text}" ${i} 1 c)
  string(HEX "${c}" h)
  string(APPEND hex "${h}00")
endforeach()
string(APPEND hex "e90022000d000a00")
string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
file(WRITE ${WORK}/wide.hex "${hex}")
execute_process(COMMAND printf "${escaped}" OUTPUT_FILE ${WORK}/wide.inf)

set(usage "usage: vpcheck \\[OPTIONS\\] FILE\\.\\.\\. [^\n]*\n([^\n]*\n)+exit status: [^\n]*\n")
set(missing "[^\n]*broken\\.inf\\(5,11\\): error INF1203: section \\[Drivers_Dir\\] is referenced but not defined\n")

# As the Windows program (each start of it costs seconds under Wine): what only
# Windows can get wrong, wide names and text written in binary.
if(RUN)
  expect(0 "" "" ${VPCHECK} ${WORK}/clean.inf)
  expect(1 "[^\n]*broken中\\.inf\\(5,11\\): error INF1203: [^\n]*\n" "" ${VPCHECK} "${WORK}/broken中.inf")
  expect(2 "" "vpcheck: cannot read [^\n]*missing中\\.inf\n" ${VPCHECK} "${WORK}/missing中.inf")
  expect(1 "[^\n]*control\\.inf\\(5,11\\): error INF1203: section \\[a\\\\x01bé\\] is referenced but not defined\n([^\n]*control\\.inf\\([^\n]*\n)*" ""
         ${VPCHECK} ${WORK}/control.inf)
  execute_process(COMMAND ${VPCHECK} --format sarif "${WORK}/broken中.inf" OUTPUT_FILE ${WORK}/report.sarif)
  expect(0 "sarif ok: 1 results\n" "" python3 ${CMAKE_CURRENT_LIST_DIR}/sarif_shape.py ${WORK}/report.sarif
         "INF1203,error,/broken%E4%B8%AD.inf,5,11")
  return()
endif()

expect(0 "" "" ${VPCHECK} ${WORK}/clean.inf)
expect(0 "[^\n]*warned\\.inf\\(4,2\\): warning INF2083: section \\[Lonely\\] is not used\n" "" ${VPCHECK} ${WORK}/warned.inf)
expect(1 "${missing}" "" ${VPCHECK} ${WORK}/broken.inf)
expect(1 "${missing}" "" ${VPCHECK} ${WORK}/clean.inf ${WORK}/broken.inf)
expect(0 "[^\n]*plain\\.ini\\(3,1\\): warning INI1088: key k is given twice in one section; programs read only one\n" ""
       ${VPCHECK} ${WORK}/plain.ini)
expect(1 "[^\n]*wide\\.inf\\(5,11\\): error INF1203: [^\n]*\n[^\n]*wide\\.inf\\(7,1\\): warning VP2001: string A is never used\n" ""
       ${VPCHECK} ${WORK}/wide.inf)
expect(2 "${missing}" "vpcheck: cannot read [^\n]*missing\\.inf\n" ${VPCHECK} ${WORK}/missing.inf ${WORK}/broken.inf)
expect(2 "" "vpcheck: cannot read [^\n]*\n" ${VPCHECK} ${WORK})
expect(0 "${usage}" "" ${VPCHECK} --help)
expect(0 "vpcheck 0\\.4\n" "" ${VPCHECK} --version)
expect(2 "" "${usage}" ${VPCHECK})
expect(2 "" "${usage}" ${VPCHECK} --frobnicate ${WORK}/clean.inf)
expect(2 "" "${usage}" ${VPCHECK} --)
expect(0 "" "" ${VPCHECK} -- ${WORK}/clean.inf)
# The options.
expect(0 "" "" ${VPCHECK} --ignore 1203 ${WORK}/broken.inf)
expect(0 "" "" ${VPCHECK} --ignore=2083,1203 ${WORK}/broken.inf ${WORK}/warned.inf)
expect(1 "[^\n]*warned\\.inf\\(4,2\\): warning INF2083: [^\n]*\n" "" ${VPCHECK} --warnings-as-errors ${WORK}/warned.inf)
expect(0 "" "" ${VPCHECK} --warnings-as-errors ${WORK}/clean.inf)
# The rules of each mode: no PnpLockdown is a warning in k and u, an error in w.
file(WRITE ${WORK}/nolock.inf "[Version]\r\nSignature=\"$Windows NT$\"\r\n[DefaultInstall.NTamd64]\r\nCopyFiles=@drv.sys\r\n")
set(nolock "[^\n]*nolock\\.inf\\(1,2\\): ")
expect(0 "${nolock}warning INF1324: [^\n]*\n" "" ${VPCHECK} --mode k ${WORK}/nolock.inf)
expect(0 "${nolock}warning INF1324: [^\n]*\n" "" ${VPCHECK} --mode u ${WORK}/nolock.inf)
expect(0 "${nolock}warning INF1324: [^\n]*\n" "" ${VPCHECK} ${WORK}/nolock.inf)
expect(1 "${nolock}error INF1324: [^\n]*\n" "" ${VPCHECK} --mode w ${WORK}/nolock.inf)
expect(1 "${nolock}error INF1324: [^\n]*\n" "" ${VPCHECK} --mode=w --warnings-as-errors ${WORK}/nolock.inf)
expect(1 "${nolock}warning INF1324: [^\n]*\n" "" ${VPCHECK} --warnings-as-errors ${WORK}/nolock.inf)
expect(0 "" "" ${VPCHECK} --mode w --ignore 1324 ${WORK}/nolock.inf)
expect(0 "([^\n]+\n)+" "" ${VPCHECK} --code 1203)
expect(2 "" "vpcheck: no problem has the number 9999\n" ${VPCHECK} --code 9999)
expect(2 "" "${usage}" ${VPCHECK} --code 1203 ${WORK}/broken.inf)
expect(2 "" "${usage}" ${VPCHECK} --code)
expect(2 "" "${usage}" ${VPCHECK} --ignore 12x3 ${WORK}/broken.inf)
expect(2 "" "${usage}" ${VPCHECK} --ignore 70000 ${WORK}/broken.inf)
expect(2 "" "${usage}" ${VPCHECK} --ignore)
expect(2 "" "${usage}" ${VPCHECK} --mode x ${WORK}/broken.inf)
expect(2 "" "${usage}" ${VPCHECK} --format xml ${WORK}/broken.inf)
expect(2 "" "${usage}" ${VPCHECK} --warnings-as-errors=1 ${WORK}/broken.inf)
# A wide name opens, and is printed in UTF-8.
expect(1 "[^\n]*broken中\\.inf\\(5,11\\): error INF1203: [^\n]*\n" "" ${VPCHECK} "${WORK}/broken中.inf")
# The file's text never makes a line of its own; its ANSI bytes come out in UTF-8.
expect(1 "[^\n]*control\\.inf\\(5,11\\): error INF1203: section \\[a\\\\x01bé\\] is referenced but not defined\n([^\n]*control\\.inf\\([^\n]*\n)*" ""
       ${VPCHECK} ${WORK}/control.inf)

# SARIF: read back as JSON and its shape checked, the results compared whole.
execute_process(COMMAND ${VPCHECK} --format sarif ${WORK}/broken.inf ${WORK}/warned.inf "${WORK}/broken中.inf"
                RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/report.sarif ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err STREQUAL "")
  message(SEND_ERROR "--format sarif gave rc=${rc} errors [${err}], wanted rc=1 and no errors")
endif()
expect(0 "sarif ok: 3 results\n" "" python3 ${CMAKE_CURRENT_LIST_DIR}/sarif_shape.py ${WORK}/report.sarif
       "INF1203,error,/broken.inf,5,11" "INF2083,warning,/warned.inf,4,2" "INF1203,error,/broken%E4%B8%AD.inf,5,11")
execute_process(COMMAND ${VPCHECK} --format sarif ${WORK}/clean.inf RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/clean.sarif)
expect(0 "sarif ok: 0 results\n" "" python3 ${CMAKE_CURRENT_LIST_DIR}/sarif_shape.py ${WORK}/clean.sarif)

# Out of memory is exit code 2 with its reason (a limit on the address space, where the shell has one).
# The sanitizers reserve their shadow memory first, which no such limit leaves room for.
if(NOT RUN AND CMAKE_HOST_UNIX AND NOT SANITIZED)
  execute_process(COMMAND truncate -s 80M ${WORK}/huge.inf)
  expect(2 "" "vpcheck: out of memory[^\n]*\n" sh -c "ulimit -v 60000 && exec \"$0\" \"$1\"" ${VPCHECK} ${WORK}/huge.inf)
  file(REMOVE ${WORK}/huge.inf)
endif()
