# First-generation (TM1) tokenizer: pure C++, no Qt.
add_library(zirko_tm1 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_compiler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_scanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_symbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tm1/tm1_words.cpp
)
zirko_export_folder(zirko_tm1 ${CMAKE_CURRENT_LIST_DIR}/tm1)
set_target_properties(zirko_tm1 PROPERTIES AUTOMOC OFF)
