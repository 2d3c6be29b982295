if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_editorview GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor/EditorOptionsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/editor/BindingTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/editor/PageWidgetTest.cpp
    LIBS zirko_editorview Qt6::Test)
endif()
