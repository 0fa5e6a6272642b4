# Compile settings shared by every target of our own code.

add_library(veyra_options INTERFACE)
target_compile_options(veyra_options INTERFACE -Wall -Wextra -Wpedantic
  # Records are built with designated initializers that name only the fields that matter.
  -Wno-missing-field-initializers)
target_compile_definitions(veyra_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

if(VEYRA_SANITIZE)
  set(_veyra_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(veyra_options INTERFACE ${_veyra_sanitizers})
  target_link_options(veyra_options INTERFACE ${_veyra_sanitizers})
endif()

# veyra_add_library(<name> <sources...>): a static library of one layer with our settings.
function(veyra_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC veyra_options)
endfunction()
