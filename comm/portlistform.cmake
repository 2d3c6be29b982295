# The serial port search list windows: the rule edits (no widgets) and the two windows.
add_library(zirko_portlistform_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/portlistform/PortListModel.cpp)
zirko_export_folder(zirko_portlistform_model ${CMAKE_CURRENT_LIST_DIR}/portlistform)
target_link_libraries(zirko_portlistform_model PUBLIC zirko_portlist)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_portlistform STATIC
    ${CMAKE_CURRENT_LIST_DIR}/portlistform/PortDescForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portlistform/PortListForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/portlistform/PortListPrompts.cpp)
  target_link_libraries(zirko_portlistform PUBLIC zirko_portlistform_model zirko_settings
    Qt6::Widgets PRIVATE zirko_ui zirko_report)
endif()
