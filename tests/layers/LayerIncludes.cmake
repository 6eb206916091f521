# Fails when a file includes a header from a folder above its own or beside it on its row,
# when program code includes from the tests, benchmarks or tools, when an include climbs
# with "../" (the folder it names then says nothing), and when a folder of code has no row.
# Run by CTest: cmake -DROOT=<source dir> -P LayerIncludes.cmake
cmake_minimum_required(VERSION 3.25)

# The layers, lowest first. A folder includes from itself and from the rows below it,
# never from a row above or from a neighbour on its own row. A new folder of program code
# joins a row here (or gets a row of its own); until it does, this check fails.
set(layers
  "engine"                   # plain C++: nothing of Qt at or below this row
  "functions"                # the key functions, on the engine
  "common"                   # the Qt pieces several windows share
  "face about media"         # media: sound and speech, opened by app at run time
  "tape memoryview settings" # windows that may draw with the face's pieces
  "app")                     # start-up, main window, menus, files
# Code outside the layers: checked for "../" only, and never included by the layers.
set(outside bench tests tools)

set(patterns *.h *.hpp *.cpp *.cc)
set(include_line "^[ \t]*#[ \t]*include[ \t]*[\"<]")
set(found "")

function(sources_of folder out)
  list(TRANSFORM patterns PREPEND "${ROOT}/${folder}/" OUTPUT_VARIABLE globs)
  file(GLOB_RECURSE files ${globs})
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# Appends "  <file>: <line>" for each line of the files that matches the include regex.
function(report files regex)
  foreach(source IN LISTS files)
    file(STRINGS "${source}" hits REGEX "${include_line}${regex}")
    foreach(hit IN LISTS hits)
      file(RELATIVE_PATH name "${ROOT}" "${source}")
      string(STRIP "${hit}" hit)
      string(APPEND found "\n  ${name}: ${hit}")
    endforeach()
  endforeach()
  set(found "${found}" PARENT_SCOPE)
endfunction()

set(below "")
set(known ${outside})
foreach(row IN LISTS layers)
  string(REPLACE " " ";" row "${row}")
  list(APPEND known ${row})
  foreach(folder IN LISTS row)
    # Every folder of the table that is not this one or below it, and the code outside.
    set(barred "")
    foreach(other IN LISTS layers outside)
      string(REPLACE " " ";" other "${other}")
      foreach(name IN LISTS other)
        if(NOT name STREQUAL folder AND NOT name IN_LIST below)
          list(APPEND barred ${name})
        endif()
      endforeach()
    endforeach()
    list(JOIN barred "|" barred)
    sources_of(${folder} files)
    report("${files}" "(${barred})/")
    report("${files}" "[^\">]*\\.\\./")
  endforeach()
  list(APPEND below ${row})
endforeach()
if(found)
  set(message "Includes that point up, sideways, out of the program or by \"../\":${found}")
endif()

foreach(folder IN LISTS outside)
  sources_of(${folder} files)
  set(found "")
  report("${files}" "[^\">]*\\.\\./")
  if(found)
    string(APPEND message "\nIncludes by \"../\" (name the folder from the top instead):${found}")
  endif()
endforeach()

# A folder of code the table does not know would go unchecked. Build trees are no code of ours.
file(GLOB children RELATIVE "${ROOT}" "${ROOT}/*")
foreach(child IN LISTS children)
  if(NOT IS_DIRECTORY "${ROOT}/${child}" OR child IN_LIST known OR child MATCHES "^(\\.|build)"
     OR EXISTS "${ROOT}/${child}/CMakeCache.txt")
    continue()
  endif()
  sources_of(${child} files)
  if(files)
    string(APPEND message "\nFolder ${child}/ holds code but has no row in the layer table of ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()

if(message)
  message(FATAL_ERROR "${message}")
endif()
