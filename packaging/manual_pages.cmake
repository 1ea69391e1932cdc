# Manual pages made from each program's --help by help2man at build time, so they never drift
# from the programs. They name the project's version alone: a commit would not fit their footer. Not in the sanitizer and fuzzing trees, which install nothing.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN OR TP_SANITIZE OR TP_FUZZ)
  if(NOT HELP2MAN)
    message(STATUS "help2man not found: no manual pages")
  endif()
  return()
endif()

# tp_manual_page(TARGET SECTION COMPONENT "one-line description")
function(tp_manual_page target section component description)
  set(page "${CMAKE_CURRENT_BINARY_DIR}/man/${target}.${section}")
  set(include "${CMAKE_CURRENT_SOURCE_DIR}/man/${target}.h2m")
  add_custom_command(
    OUTPUT "${page}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/man"
    COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=${section} --name=${description}
            --version-string=${PROJECT_VERSION} --include=${include} --output=${page}
            $<TARGET_FILE:${target}>
    COMMAND gzip -9nf "${page}"
    DEPENDS ${target} "${include}"
    COMMENT "Manual page ${target}(${section})"
    VERBATIM)
  add_custom_target(man_${target} ALL DEPENDS "${page}.gz")
  install(FILES "${page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section}
          COMPONENT ${component})
endfunction()

tp_manual_page(tumbleport 6 game "arcade game: steer a shuttle up through streets of obstacles")
tp_manual_page(tumbleport-headless 6 game "run the tumbleport game without a window from a script")
tp_manual_page(tumbleport-server 1 server "score server of the tumbleport game")
