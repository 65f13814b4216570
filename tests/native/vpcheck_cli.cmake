# vpcheck on the command line: the exit codes, a problem line, a UTF-16 file,
# and the options. Each row: wanted exit code, standard output and standard
# error (both as anchored regular expressions), then the command.
include(${CMAKE_CURRENT_LIST_DIR}/cli_expect.cmake)

set(head "[Version]\r\nSignature=\"$Windows NT$\"\r\nPnpLockdown=1\r\n")
file(WRITE ${WORK}/clean.inf "${head}[DefaultInstall]\r\nCopyFiles=@drv.sys\r\n")
file(WRITE ${WORK}/warned.inf "${head}[Lonely]\r\n")
file(WRITE ${WORK}/broken.inf "${head}[DefaultInstall]\r\nCopyFiles=Drivers_Dir\r\n")
file(WRITE ${WORK}/plain.ini "[Main]\nk=1\nk=2\n")
# The broken file again as UTF-16 LE with its byte order mark, written byte by byte
# ("é" in a [Strings] value is sound there).
set(utf16_text "${head}[DefaultInstall]\r\nCopyFiles=Drivers_Dir\r\n[Strings]\r\nA=\"caf")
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

set(usage "usage: vpcheck FILE\\.\\.\\. [^\n]*\n +vpcheck --help \\| --version\nexit status: [^\n]*\n")
set(missing "[^\n]*broken\\.inf\\(5,11\\): error INF1203: section \\[Drivers_Dir\\] is referenced but not defined\n")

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
