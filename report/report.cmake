# Result lines on the standard output, the error reporter, the run modes read from the switch
# set, the lenient number reader, and the rule for outside text in result lines (no windows).
add_library(zirko_report STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LenientNumber.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutsideText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResultLines.cpp)
zirko_export_folder(zirko_report ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_report PUBLIC Qt6::Core)
