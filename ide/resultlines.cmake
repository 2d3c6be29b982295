# Result lines on the standard output and the error reporter (no windows).
add_library(zirko_resultlines STATIC ${CMAKE_CURRENT_LIST_DIR}/resultlines/ResultLines.cpp)
target_include_directories(zirko_resultlines PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_resultlines PUBLIC Qt6::Core PRIVATE zirko_settings)
