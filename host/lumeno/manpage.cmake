# lumeno's man page, made by help2man from its --help and --version, and its bash completion.
find_program(HELP2MAN help2man REQUIRED)
set(LUMENO_MAN_DIR ${CMAKE_BINARY_DIR}/share/man/man1)
set(LUMENO_MAN_PAGE ${LUMENO_MAN_DIR}/lumeno.1)
add_custom_command(OUTPUT ${LUMENO_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LUMENO_MAN_DIR} ${CMAKE_BINARY_DIR}/manpage-state
  # --help and --version touch no store; the state directory keeps the user's out of the build.
  COMMAND ${CMAKE_COMMAND} -E env LUMENO_ROOT=${CMAKE_BINARY_DIR}/manpage-state ASAN_OPTIONS=detect_leaks=0
          ${HELP2MAN} --no-info --name "the Lumeno 4100 printer driver on Linux"
          --include ${CMAKE_CURRENT_LIST_DIR}/lumeno.h2m --output ${LUMENO_MAN_PAGE} $<TARGET_FILE:lumeno>
  DEPENDS lumeno ${CMAKE_CURRENT_LIST_DIR}/lumeno.h2m
  VERBATIM)
add_custom_target(lumeno_man ALL DEPENDS ${LUMENO_MAN_PAGE})
install(FILES ${LUMENO_MAN_PAGE} DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/lumeno DESTINATION share/bash-completion/completions)
