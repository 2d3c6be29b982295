if(NOT ZIRKO_CORE_ONLY)
  zirko_add_test(NAME test_launch_activation
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/x11/LaunchActivationTest.cpp
    LIBS zirko_x11)
endif()
