# run.cmake: runs one end-to-end script through the game binary and checks its results.
#   cmake -DEXE=deskpick -DSCRIPT=x.txt -DPROFILE=editor -DWORK=dir -P run.cmake
# Next to x.txt: x.prefs.json (optional) is the stored preferences the run starts from;
# x.check.cmake (optional) is included after the run to check dumps and files in WORK.
# A log line starting with "error" fails the test unless the script has a line
# "# expect-error REGEX" that matches it.
cmake_minimum_required(VERSION 3.25)
foreach(v EXE SCRIPT PROFILE WORK)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "run.cmake needs -D${v}=...")
  endif()
endforeach()

get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
if(EXISTS ${dir}/${name}.prefs.json)
  file(COPY_FILE ${dir}/${name}.prefs.json ${WORK}/data/prefs.json)
endif()

# Runs stay on loopback: the promotion server is a closed local port unless PROMO_BASE is given.
if(DEFINED PROMO_BASE)
  set(promo_base --promo-base ${PROMO_BASE})
else()
  set(promo_base --promo-base http://127.0.0.1:1)
endif()

execute_process(
  COMMAND ${EXE} --headless --platform ${PROFILE} --data-dir ${WORK}/data --seed 7
          --script ${SCRIPT} --log ${WORK}/log.txt ${promo_base}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} (${PROFILE}): exit status ${rc}\n${err}")
endif()

# Errors in the log, less the ones the script expects.
file(STRINGS ${SCRIPT} expected REGEX "^# expect-error ")
list(TRANSFORM expected REPLACE "^# expect-error " "")
if(EXISTS ${WORK}/log.txt)
  file(STRINGS ${WORK}/log.txt log_errors REGEX "^error")
else()
  message(FATAL_ERROR "${name} (${PROFILE}): no log written")
endif()
foreach(line IN LISTS log_errors)
  set(ok FALSE)
  foreach(re IN LISTS expected)
    if(line MATCHES "${re}")
      set(ok TRUE)
    endif()
  endforeach()
  if(NOT ok)
    message(FATAL_ERROR "${name} (${PROFILE}): unexpected log line: ${line}")
  endif()
endforeach()

# --- helpers for the checks

# The dump entry of the object at PATH in dump FILE, as a JSON object text ("" if absent).
# Dumps list one object per "  {" … "  }" block, so the block is cut out before parsing.
function(dump_object out file path)
  file(READ ${WORK}/${file} text)
  string(FIND "${text}" "\"path\": \"${path}\"," at)
  if(at EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" 0 ${at} before)
  string(FIND "${before}" "\n  {" start REVERSE)
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n  }" stop)
  math(EXPR stop "${stop} + 4")
  string(SUBSTRING "${rest}" 0 ${stop} obj)
  set(${out} "${obj}" PARENT_SCOPE)
endfunction()

# A value of the object at PATH: dump_value(out FILE PATH key...) with keys as string(JSON GET).
function(dump_value out file path)
  dump_object(obj ${file} ${path})
  if(obj STREQUAL "")
    message(FATAL_ERROR "${name} (${PROFILE}): ${file} has no object '${path}'")
  endif()
  string(JSON v GET "${obj}" ${ARGN})
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

function(expect_eq actual expected what)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${name} (${PROFILE}): ${what}: got '${actual}', want '${expected}'")
  endif()
endfunction()

# How many objects of FILE whose path matches REGEX (one line) are active.
function(count_active out file regex)
  file(READ ${WORK}/${file} text)
  string(REGEX MATCHALL "\"path\": \"${regex}\",\n   \"active\": true" hits "${text}")
  list(LENGTH hits n)
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# The stored game record.
function(saved_record out)
  file(READ ${WORK}/data/prefs.json prefs)
  string(JSON rec GET "${prefs}" SAVEDATA)
  set(${out} "${rec}" PARENT_SCOPE)
endfunction()

if(EXISTS ${dir}/${name}.check.cmake)
  include(${dir}/${name}.check.cmake)
endif()
message(STATUS "${name} (${PROFILE}): passed")
