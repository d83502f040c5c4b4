# Fails while a file that docs/ keeps (KEPT) differs from the same file of
# the web build (BUILT): the kept page must be the one the sources make.
# cmake -DBUILT=dir -DKEPT=dir -DFILES=a;b -P compare_docs.cmake
set(stale)
foreach(file ${FILES})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT}/${file} ${KEPT}/${file}
                  RESULT_VARIABLE differ OUTPUT_QUIET ERROR_QUIET)
  if(differ)
    list(APPEND stale ${file})
  endif()
endforeach()
# The folder's own page, kept as docs/index.html.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ROOT} ${KEPT}/index.html
                RESULT_VARIABLE differ OUTPUT_QUIET ERROR_QUIET)
if(differ)
  list(APPEND stale index.html)
endif()
if(stale)
  list(JOIN stale ", " names)
  message(FATAL_ERROR "docs/ is not what this build makes (${names}); "
                      "refresh it with: cmake --workflow --preset docs")
endif()
message(STATUS "docs/ holds what this build makes")
