# TM1 pot scaling: the measuring program, formulas and modes and the report reading thread
# (no widgets), and the window that finds its TM1 through the shell's scan, module choice
# and progress window.
add_library(zirko_potscaling STATIC
  ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScaling.cpp)
zirko_export_folder(zirko_potscaling ${CMAKE_CURRENT_LIST_DIR}/potscaling)
target_link_libraries(zirko_potscaling PUBLIC zirko_download Qt6::Core)

if(NOT ZIRKO_CORE_ONLY)
  add_library(zirko_potscaling_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScalingForm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/potscaling/PotScalingHost.cpp)
  target_link_libraries(zirko_potscaling_ui PUBLIC zirko_potscaling zirko_shell Qt6::Widgets)
endif()
