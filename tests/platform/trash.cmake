zirko_add_test(NAME test_trash
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trash/TrashTest.cpp
  LIBS zirko_trash)
