# Finding the data files our programs ship: user copy, beside the program, share folder.
add_library(zirko_datafiles STATIC ${CMAKE_CURRENT_LIST_DIR}/datafiles/DataFiles.cpp)
target_include_directories(zirko_datafiles PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_datafiles PUBLIC Qt6::Core PRIVATE zirko_registry)
