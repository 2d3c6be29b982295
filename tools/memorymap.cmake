# The memory map: what a compiled program takes of EEPROM and RAM (no widgets), its window.
add_library(zirko_memorymap STATIC ${CMAKE_CURRENT_LIST_DIR}/memorymap/MemoryMapModel.cpp)
zirko_export_folder(zirko_memorymap ${CMAKE_CURRENT_LIST_DIR}/memorymap)
target_link_libraries(zirko_memorymap PUBLIC Qt6::Core)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_memorymap_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/memorymap/MemoryMapForm.cpp)
  target_link_libraries(zirko_memorymap_ui PUBLIC zirko_memorymap zirko_settings Qt6::Widgets)
endif()
