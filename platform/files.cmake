# Files read and written as a whole, with one rule for links (plain C++, so the macro files
# need no Qt), and file names that are not UTF-8 kept as they are.
add_library(zirko_files STATIC ${CMAKE_CURRENT_LIST_DIR}/files/WholeFile.cpp)
zirko_export_folder(zirko_files ${CMAKE_CURRENT_LIST_DIR}/files HEADERS WholeFile.h)

add_library(zirko_filenames STATIC ${CMAKE_CURRENT_LIST_DIR}/files/FileNames.cpp)
zirko_export_folder(zirko_filenames ${CMAKE_CURRENT_LIST_DIR}/files HEADERS FileNames.h)
target_link_libraries(zirko_filenames PUBLIC Qt6::Core zirko_files)
