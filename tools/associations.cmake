# File associations: shared-mime-info types, the editor's desktop entry, default applications.
add_library(zirko_associations STATIC
  ${CMAKE_CURRENT_LIST_DIR}/associations/Associations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/associations/KeyFile.cpp)
zirko_export_folder(zirko_associations ${CMAKE_CURRENT_LIST_DIR}/associations)
target_link_libraries(zirko_associations PUBLIC Qt6::Core zirko_settings PRIVATE zirko_registry)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_associations_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/associations/AssociationQuestion.cpp)
  target_link_libraries(zirko_associations_ui PUBLIC zirko_associations PRIVATE zirko_ui)
endif()
