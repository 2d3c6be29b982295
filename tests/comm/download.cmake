zirko_add_test(NAME download_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DownloadTest.cpp
  LIBS zirko_download zirko_test_comm nlohmann_json::nlohmann_json)
