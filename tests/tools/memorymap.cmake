zirko_add_test(NAME test_memorymap
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/memorymap/MemoryMapModelTest.cpp
  LIBS zirko_memorymap zirko_tokenizer)
target_include_directories(test_memorymap PRIVATE ${CMAKE_CURRENT_LIST_DIR}/memorymap)

if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_memorymap_form GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/memorymap/MemoryMapFormTest.cpp
    LIBS zirko_memorymap_ui zirko_tokenizer Qt6::Test)
  target_include_directories(test_memorymap_form PRIVATE ${CMAKE_CURRENT_LIST_DIR}/memorymap)
endif()
