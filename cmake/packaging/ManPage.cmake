# Makes the gzipped manual page of one tool with help2man: NAME and SYNOPSIS
# from its --help, the version and licence from its --version, and a section
# per command with that command's --help. The date in the page is the commit's
# (SOURCE_DATE_EPOCH, else the last commit of SOURCE_DIR, else the commit a
# source archive was made from), so two builds of one commit make the same page.
#   cmake -DHELP2MAN=... -DTOOL=... -DNAME=... -DSUMMARY=... -DOUT=... -DSOURCE_DIR=... -P ManPage.cmake
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
  if(git_failed OR NOT epoch MATCHES "^[0-9]+$")
    file(READ ${SOURCE_DIR}/cmake/packaging/source-commit stamp)
    string(REGEX MATCH " ([0-9]+)" epoch "${stamp}")
    set(epoch "${CMAKE_MATCH_1}")
  endif()
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endif()

# The commands, from the lines under "SUBCOMMANDS:" in the tool's --help.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TOOL} --help failed")
endif()
string(REGEX REPLACE "^.*\nSubcommands:\n" "" commands_text "${help}")
string(REPLACE ";" "," commands_text "${commands_text}")
string(REPLACE "\n" ";" lines "${commands_text}")
set(commands)
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([a-z]+) ")
    list(APPEND commands ${CMAKE_MATCH_1})
  endif()
endforeach()

# Each command's --help as preformatted text in a section of its own.
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
set(include_file ${out_dir}/${NAME}.h2m)
set(sections "")
foreach(command IN LISTS commands)
  execute_process(COMMAND ${TOOL} ${command} --help OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${TOOL} ${command} --help failed")
  endif()
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(TOUPPER "${command}" title)
  string(APPEND sections "[${title} COMMAND]\n.nf\n${text}.fi\n\n")
endforeach()
file(WRITE ${include_file} "${sections}")

string(REGEX REPLACE "\\.gz$" "" page ${OUT})
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1
    --name=${SUMMARY} --include=${include_file} --output=${page} ${TOOL}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man ${TOOL} failed")
endif()
execute_process(COMMAND gzip -9 -n -f ${page} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip ${page} failed")
endif()
