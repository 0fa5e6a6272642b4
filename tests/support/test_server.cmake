# The loopback HTTPS server of the sync tests, the sync peer played on it, and the CONNECT proxy
# that lets clients reach it. Included by the tests and by the benchmarks; never part of the app.
find_package(Qt6 REQUIRED COMPONENTS Network)
find_package(OpenSSL REQUIRED)
veyra_add_library(veyra_test_server
  ${CMAKE_CURRENT_LIST_DIR}/connect_proxy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spliced_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_certificate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_sync_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_sync_peer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_sync_peer_account.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_sync_peer_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_sync_peer_updates.cpp
)
target_include_directories(veyra_test_server PUBLIC ${PROJECT_SOURCE_DIR}/tests PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(veyra_test_server PUBLIC Qt6::Core Qt6::Network PRIVATE veyra_sync OpenSSL::SSL OpenSSL::Crypto)
