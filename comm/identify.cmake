# Module identification: per-model protocol facts, probes, identification threads, scans.
add_library(zirko_module_facts STATIC ${CMAKE_CURRENT_LIST_DIR}/identify/ModuleFacts.cpp)
target_include_directories(zirko_module_facts PUBLIC ${CMAKE_CURRENT_LIST_DIR}/identify)
