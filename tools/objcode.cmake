# Object code files and loader executables: the record, its texts and dates, the loader the
# editor carries, and the one way they are written (no widgets). zirko-bundle makes the
# editor carry the loader at build time.
add_library(zirko_objcode STATIC
  ${CMAKE_CURRENT_LIST_DIR}/objcode/GenerateModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objcode/LoaderBundle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objcode/ObjectCode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objcode/ObjectCodeProject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objcode/RecordDate.cpp)
zirko_export_folder(zirko_objcode ${CMAKE_CURRENT_LIST_DIR}/objcode)
target_link_libraries(zirko_objcode PUBLIC zirko_report zirko_filenames Qt6::Core)
set_target_properties(zirko_objcode PROPERTIES AUTOMOC OFF)

add_executable(zirko-bundle ${CMAKE_CURRENT_LIST_DIR}/objcode/BundleMain.cpp)
target_link_libraries(zirko-bundle PRIVATE zirko_objcode)
set_target_properties(zirko-bundle PROPERTIES AUTOMOC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
