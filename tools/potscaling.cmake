# TM1 pot scaling: the measuring program, formulas and modes and the report reading thread
# (no widgets), and the window with its scan through the progress window.
add_library(zirko_potscaling STATIC
  ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScaling.cpp)
target_include_directories(zirko_potscaling PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_potscaling PUBLIC zirko_download Qt6::Core)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_potscaling_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScalingForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScalingHost.cpp)
  target_link_libraries(zirko_potscaling_ui PUBLIC zirko_potscaling zirko_identify
    zirko_progress_forms zirko_settings Qt6::Widgets)
endif()
