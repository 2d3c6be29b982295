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
target_include_directories(zirko_tokenizer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zirko_tokenizer PUBLIC zirko_tm1)
set_target_properties(zirko_tokenizer PROPERTIES AUTOMOC OFF)

