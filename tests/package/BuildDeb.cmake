# Makes the Debian package afresh in OUTPUT_DIR from the build tree's CPack
# configuration CONFIG, with the cpack at CPACK.
file(REMOVE_RECURSE "${OUTPUT_DIR}")
execute_process(COMMAND "${CPACK}" --config "${CONFIG}" -B "${OUTPUT_DIR}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result})")
endif()
