# Second-generation tokenizer (pure C++, no Qt).
add_library(zirko_tokenizer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/directives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/elements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/first_generation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/models.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reserved_words.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symbols.cpp
)
# Its users see the entry operations and the record; the passes stay inside.
zirko_export_folder(zirko_tokenizer ${CMAKE_CURRENT_LIST_DIR} HEADERS tokenizer.h capacities.h)
target_link_libraries(zirko_tokenizer PUBLIC zirko_tm1)
set_target_properties(zirko_tokenizer PROPERTIES AUTOMOC OFF)

# The passes' own headers, for the command-line tokenizer, the tokenizer's tests, fuzz
# targets and benchmarks.
add_library(zirko_tokenizer_internals INTERFACE)
zirko_export_folder(zirko_tokenizer_internals ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_tokenizer_internals INTERFACE zirko_tokenizer)

# What the command-line tokenizer prints about one compile (text and JSON, notes and
# warnings from the compile's own facts); the program itself sits above the editor core.
find_package(nlohmann_json 3 REQUIRED)
add_library(zirko_tokenize_cli STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cli/diagnostics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli/report.cpp
)
zirko_export_folder(zirko_tokenize_cli ${CMAKE_CURRENT_LIST_DIR}/cli)
target_link_libraries(zirko_tokenize_cli PUBLIC zirko_tokenizer_internals
  nlohmann_json::nlohmann_json)
set_target_properties(zirko_tokenize_cli PROPERTIES AUTOMOC OFF)
