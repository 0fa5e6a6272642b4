# Precompiled headers: the standard and Qt headers most files include are parsed once per kind of
# library instead of once per file. Two shared headers are built, one for each set of compile
# flags our libraries have:
#   veyra_pch_core   the layers' libraries (Qt Core)
#   veyra_pch_quick  the QML modules with their compiled QML and the application library (Qt Qml)
# veyra_share_precompiled_headers(), called once at the end of the top-level CMakeLists, hands the
# right one to every library of ours (every library that builds with veyra_options), so a new
# library needs nothing of its own to use it. Programs get none: their files were measured slower
# with one (loading it costs more than the few headers they share save), the test programs too,
# GoogleTest in the header or not.
#
# ccache does not cache a file compiled with a precompiled header unless its sloppiness is set for
# it, so a build that goes through ccache leaves them off by default.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(_veyra_pch_default OFF)
else()
  set(_veyra_pch_default ON)
endif()
option(VEYRA_PCH "Precompile the standard and Qt headers of the libraries" ${_veyra_pch_default})

# Few headers on purpose: loading a precompiled header costs in every file, and a header that
# a file does not include of itself costs it more than it saves (measured on this code).
set(VEYRA_PCH_CORE_HEADERS
  <algorithm> <functional> <memory> <optional> <vector>
  <QHash> <QList> <QObject> <QString> <QStringList> <QVariant>)
# What qmlcachegen's C++ for each QML file includes.
set(VEYRA_PCH_QUICK_HEADERS ${VEYRA_PCH_CORE_HEADERS}
  <type_traits> <QtCore/qdatetime.h> <QtCore/qurl.h> <QtQml/qjsengine.h>
  <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h> <QtQml/qqmlcomponent.h> <QtQml/qqmlcontext.h>
  <QtQml/qqmlengine.h> <QtQml/qqmlprivate.h>)

# _veyra_add_pch_target(<name> HEADERS <headers...> LIBS <libraries...>): a library whose only job
# is to build one precompiled header with our compile settings and those of LIBS.
function(_veyra_add_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
  set(anchor ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Gives ${name} a file to build its precompiled header with.\n")
  add_library(${name} STATIC ${anchor})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE veyra_options ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# _veyra_usage_closure(<library> <out>): the targets whose usage requirements a user of <library>
# gets: <library> itself and, recursively, what it passes on. Private links of a static library
# reach its users as $<LINK_ONLY:...> and bring no compile flags.
function(_veyra_usage_closure lib out)
  string(REGEX REPLACE "::@.*$" "" lib "${lib}")
  if(lib MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${lib}")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_property(known GLOBAL PROPERTY _veyra_usage_${lib} SET)
  if(NOT known)
    # Marked first, so that a cycle of interface links ends.
    set_property(GLOBAL PROPERTY _veyra_usage_${lib} ${lib})
    set(closure ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      list(APPEND closure ${aliased})
    endif()
    get_target_property(interface ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS interface)
      _veyra_usage_closure("${dep}" more)
      list(APPEND closure ${more})
    endforeach()
    list(REMOVE_DUPLICATES closure)
    set_property(GLOBAL PROPERTY _veyra_usage_${lib} ${closure})
  endif()
  get_property(closure GLOBAL PROPERTY _veyra_usage_${lib})
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# _veyra_compile_closure(<target> <out>): the targets whose usage requirements reach <target>'s
# own compile line.
function(_veyra_compile_closure target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(closure "")
  foreach(lib IN LISTS links)
    _veyra_usage_closure("${lib}" more)
    list(APPEND closure ${more})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

function(_veyra_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _veyra_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# veyra_share_precompiled_headers(): gives every library built with veyra_options the precompiled
# header of its kind.
function(veyra_share_precompiled_headers)
  if(NOT VEYRA_PCH)
    return()
  endif()
  _veyra_add_pch_target(veyra_pch_core HEADERS ${VEYRA_PCH_CORE_HEADERS} LIBS Qt6::Core)
  _veyra_add_pch_target(veyra_pch_quick HEADERS ${VEYRA_PCH_QUICK_HEADERS}
    LIBS Qt6::Core Qt6::Qml)
  _veyra_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^veyra_pch_")
      continue()
    endif()
    _veyra_compile_closure(${target} closure)
    # The headers are Qt's: a library built without Qt cannot take them.
    if(NOT "veyra_options" IN_LIST closure OR NOT "Qt6::Core" IN_LIST closure)
      continue()
    endif()
    if("Qt6::Qml" IN_LIST closure)
      set(pch veyra_pch_quick)
    else()
      set(pch veyra_pch_core)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endforeach()
endfunction()
