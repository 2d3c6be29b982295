zirko_add_test(NAME test_datafiles
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/datafiles/DataFilesTest.cpp
  LIBS zirko_datafiles)
