# Compile settings shared by every target of our own code.

add_library(veyra_options INTERFACE)
target_compile_options(veyra_options INTERFACE -Wall -Wextra -Wpedantic
  # Records are built with designated initializers that name only the fields that matter.
  -Wno-missing-field-initializers)
target_compile_definitions(veyra_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# LLVM's linker links our sanitized programs in half the time of the default one.
find_program(VEYRA_LLD ld.lld)
if(VEYRA_LLD)
  target_link_options(veyra_options INTERFACE -fuse-ld=lld)
endif()

if(VEYRA_SANITIZE)
  set(_veyra_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(veyra_options INTERFACE ${_veyra_sanitizers})
  target_link_options(veyra_options INTERFACE ${_veyra_sanitizers})
  # The sanitizers' reports need function names and lines, not the variables' descriptions that
  # make most of the objects' size and of the time to write and link them. Given to every target,
  # the generated ones too, after the build type's -g.
  add_compile_options(-g1)
endif()

# veyra_add_library(<name> <sources...>): a static library of one layer with our settings.
function(veyra_add_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC veyra_options)
endfunction()

# veyra_add_qml_module(<name> URI <uri> [SOURCES <files...>] [QML_FILES <files...>]
#                      [SINGLETONS <files...>] [IMPORTS <modules...>] [LIBS <libraries...>]): one UI
# folder as a static library with its C++ types and one QML module. The QML files sit in the
# folder's qml/ and are served at the module's root, so they see each other and the module's C++
# types without importing their own module; SINGLETONS names those of them that are singletons;
# IMPORTS are modules that whoever imports this one gets as well. The application library links
# the module's plugin `<name>plugin` and imports it. The module depends on Qt Quick and on the QML
# modules among LIBS, whose types its own C++ types name: tools such as qmllint find them there.
function(veyra_add_qml_module name)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;SINGLETONS;IMPORTS;LIBS" ${ARGN})
  foreach(file IN LISTS ARG_QML_FILES)
    get_filename_component(file_name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${file_name})
  endforeach()
  if(ARG_SINGLETONS)
    set_source_files_properties(${ARG_SINGLETONS} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
  endif()
  set(dependencies QtQuick)
  foreach(lib IN LISTS ARG_LIBS)
    if(TARGET ${lib})
      get_target_property(uri ${lib} QT_QML_MODULE_URI)
      if(uri)
        list(APPEND dependencies ${uri})
      endif()
    endif()
  endforeach()
  qt_add_library(${name} STATIC)
  qt_add_qml_module(${name}
    URI ${ARG_URI}
    VERSION 1.0
    DEPENDENCIES ${dependencies}
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_QML_FILES}
    IMPORTS ${ARG_IMPORTS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC veyra_options ${ARG_LIBS})
endfunction()
