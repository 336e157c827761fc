# One sweep run: play the script headless, then check every dump it wrote.
# Called with -DPROGRAM -DSEED -DSIZE -DRESOURCES -DSCRIPT -DOUT (the dump
# prefix) -DTMP -DPYTHON -DCHECKER.
get_filename_component(out_dir "${OUT}" DIRECTORY)
file(GLOB old "${OUT}-*.json")
if(old)
  file(REMOVE ${old})
endif()
file(MAKE_DIRECTORY "${out_dir}")
execute_process(
  COMMAND "${PROGRAM}" --headless --seed ${SEED} --frame-size ${SIZE}
          --resources "${RESOURCES}" --config-dir "${TMP}/config" --storage "${TMP}/storage"
          --script "${SCRIPT}"
  RESULT_VARIABLE played OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT played EQUAL 0)
  string(REGEX MATCHALL "line [0-9]+:[^\n]*" failures "${log}")
  message(FATAL_ERROR "the play-through stopped (status ${played}): ${failures}")
endif()
file(GLOB dumps "${OUT}-*.json")
list(SORT dumps)
execute_process(COMMAND "${PYTHON}" "${CHECKER}" ${dumps} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "pieces off screen at ${SIZE} (listed above)")
endif()
