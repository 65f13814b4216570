# For the command-line tests of the tools: runs a command and checks its exit
# code, standard output and standard error (both as anchored regular expressions).
function(expect rc_want out_want err_want)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL rc_want OR NOT out MATCHES "^${out_want}$" OR NOT err MATCHES "^${err_want}$")
    message(SEND_ERROR "`${ARGN}` gave rc=${rc} output [${out}] errors [${err}], "
                       "wanted rc=${rc_want} output [${out_want}] errors [${err_want}]")
  endif()
endfunction()
