zirko_add_test(NAME test_associations
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/associations/AssociationsTest.cpp
  LIBS zirko_associations)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_association_question
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/associations/AssociationQuestionTest.cpp
    LIBS zirko_associations_ui zirko_ui)
endif()
