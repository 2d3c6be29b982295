# The About window: its texts from the product information (no widgets) and the window.
add_library(zirko_about STATIC ${CMAKE_CURRENT_LIST_DIR}/about/AboutTexts.cpp)
zirko_export_folder(zirko_about ${CMAKE_CURRENT_LIST_DIR}/about)
target_link_libraries(zirko_about PUBLIC Qt6::Core zirko_product_version)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_about_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/about/AboutForm.cpp)
  target_link_libraries(zirko_about_ui PUBLIC zirko_about Qt6::Widgets)
endif()
