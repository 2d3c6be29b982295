if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_dialogs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/DialogsTest.cpp
    LIBS zirko_dialogs)
  zirko_add_test(NAME test_dialogs_headless
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/HeadlessTest.cpp
    LIBS zirko_dialogs)
endif()
