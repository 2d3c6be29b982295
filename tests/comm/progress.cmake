zirko_add_test(NAME progress_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgressTest.cpp
  LIBS zirko_progress_model zirko_test_comm)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME progress_forms_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProgressFormsTest.cpp LIBS zirko_progress_forms Qt6::Test)
endif()
