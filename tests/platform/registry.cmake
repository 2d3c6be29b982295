zirko_add_test(NAME test_registry
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/registry/RegistryTest.cpp
  LIBS zirko_registry)
