# Editor instances of one version on one display: their messages (plain C++) and the local
# socket with the start gate through which a later start hands its file over.
add_library(zirko_instance_messages STATIC
  ${CMAKE_CURRENT_LIST_DIR}/instance/InstanceMessages.cpp)
zirko_export_folder(zirko_instance_messages ${CMAKE_CURRENT_LIST_DIR}/instance
  HEADERS InstanceMessages.h)

add_library(zirko_instance STATIC ${CMAKE_CURRENT_LIST_DIR}/instance/SingleInstance.cpp)
zirko_export_folder(zirko_instance ${CMAKE_CURRENT_LIST_DIR}/instance)
target_link_libraries(zirko_instance PUBLIC zirko_instance_messages Qt6::Core Qt6::Network)
