zirko_add_test(NAME test_associations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/associations/AssociationsTest.cpp
  LIBS zirko_associations)
