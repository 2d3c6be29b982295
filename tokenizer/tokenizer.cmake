# Second-generation tokenizer (pure C++, no Qt) and the command-line tokenizer.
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

find_package(nlohmann_json 3 REQUIRED)
add_library(zirko_tokenize_cli STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cli/handover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli/options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cli/report.cpp
)
zirko_export_folder(zirko_tokenize_cli ${CMAKE_CURRENT_LIST_DIR}/cli)
target_link_libraries(zirko_tokenize_cli PUBLIC zirko_tokenizer_internals
  nlohmann_json::nlohmann_json)
set_target_properties(zirko_tokenize_cli PROPERTIES AUTOMOC OFF)

add_executable(zirko-tokenize ${CMAKE_CURRENT_LIST_DIR}/cli/main.cpp)
target_link_libraries(zirko-tokenize PRIVATE zirko_tokenize_cli)
set_target_properties(zirko-tokenize PROPERTIES
  AUTOMOC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tokenizer)
