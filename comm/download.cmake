# Program download: slot downloads, TM1 reports and the download sequence.
add_library(zirko_download STATIC ${CMAKE_CURRENT_LIST_DIR}/download/Download.cpp)
zirko_export_folder(zirko_download ${CMAKE_CURRENT_LIST_DIR}/download)
target_link_libraries(zirko_download PUBLIC zirko_identify zirko_progress_model Qt6::Core)
