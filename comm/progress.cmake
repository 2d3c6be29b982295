# The progress window: its model (no widgets) and, outside the core build, its views.
add_library(zirko_progress_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/progress/ProgressModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress/CommErrorText.cpp)
zirko_export_folder(zirko_progress_model ${CMAKE_CURRENT_LIST_DIR}/progress)
target_link_libraries(zirko_progress_model PUBLIC zirko_comm_profile zirko_report Qt6::Core)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_progress_forms STATIC
    ${CMAKE_CURRENT_LIST_DIR}/progress/CommErrorForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/progress/ProgressForm.cpp)
  target_link_libraries(zirko_progress_forms PUBLIC zirko_progress_model zirko_ui
    zirko_portlist Qt6::Widgets)
endif()
