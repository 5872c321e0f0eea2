# Bash completion for quilmar-cli, where bash-completion looks for it: a file named after the
# command, loaded the first time the command is completed. Windows has no use for it.
if(UNIX)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/quilmar-cli.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME quilmar-cli)
endif()
