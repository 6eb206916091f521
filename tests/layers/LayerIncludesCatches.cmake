# The layer check itself: each row plants one include in a scratch tree and says whether
# the check must refuse it. Every tree also holds a build tree full of faults, which the
# check must pass over.
# Run by CTest: cmake -DCHECK=<LayerIncludes.cmake> -DSCRATCH=<folder> -P LayerIncludesCatches.cmake
cmake_minimum_required(VERSION 3.25)

# file | include line | refused or passed
set(rows
  "engine/A.h|#include \"functions/B.h\"|refused"
  "engine/A.h|#include \"../functions/B.h\"|refused"
  "functions/A.cpp|#include \"engine/B.h\"|passed"
  "common/A.cpp|#include \"face/B.h\"|refused"
  "face/A.cpp|#include \"common/B.h\"|passed"
  "face/A.cpp|#include \"about/B.h\"|refused"
  "media/A.cpp|#include \"face/B.h\"|refused"
  "tape/A.cpp|#include \"face/B.h\"|passed"
  "tape/A.cpp|#include \"face/sub/../../app/B.h\"|refused"
  "settings/A.cpp|  #  include <app/B.h>|refused"
  "memoryview/A.cpp|#include \"tape/B.h\"|refused"
  "app/A.cpp|#include <tape/B.h>|passed"
  "app/A.cpp|#include \"tests/support/B.h\"|refused"
  "app/A.cpp|#include <sys/stat.h>|passed"
  "tests/gui/A.cpp|#include \"../support/B.h\"|refused"
  "tests/gui/A.cpp|#include \"app/B.h\"|passed"
  "widgets/A.cpp|#include \"engine/B.h\"|refused")

set(failures "")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  list(GET fields 2 expected)
  file(REMOVE_RECURSE "${SCRATCH}")
  file(WRITE "${SCRATCH}/build/CMakeCache.txt" "")
  file(WRITE "${SCRATCH}/build/app/moc_A.cpp" "#include \"../../app/A.h\"\n")
  file(WRITE "${SCRATCH}/build-fuzz/tape/A.cpp" "#include \"app/A.h\"\n")
  file(WRITE "${SCRATCH}/${file}" "// planted\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${SCRATCH} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    set(got passed)
  else()
    set(got refused)
    get_filename_component(folder "${file}" DIRECTORY)
    string(FIND "${out}" "${file}" named)
    string(FIND "${out}" "Folder ${folder}/" named_folder)
    if(named EQUAL -1 AND named_folder EQUAL -1)
      string(APPEND failures "\n  ${file} `${line}`: refused without naming the file:\n${out}")
    endif()
  endif()
  if(NOT got STREQUAL expected)
    string(APPEND failures "\n  ${file} `${line}`: ${got}, expected ${expected}\n${out}")
  endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
if(failures)
  message(FATAL_ERROR "The layer check got these wrong:${failures}")
endif()
