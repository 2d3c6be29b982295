zirko_add_test(NAME test_files
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files/WholeFileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/files/FileNamesTest.cpp
  LIBS zirko_filenames)
