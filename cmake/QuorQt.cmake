# How a target of ours uses Qt 6. Included only by the folders whose targets use Qt, which find the Qt
# components they need themselves: the SDK, the codecs and their tests never see Qt.

# Qt headers that nearly every client source includes, compiled once per target: parsing them again for
# every source would cost more than the whole rest of a client source's compile.
set(QUOR_QT_PRECOMPILED_HEADERS
  <QtCore/QByteArray> <QtCore/QDebug> <QtCore/QList> <QtCore/QMutex> <QtCore/QObject> <QtCore/QString>
  <QtCore/QUuid> <QtCore/QVariant>)

# Every compile that uses a precompiled header goes through ccache with this sloppiness, or ccache would not
# cache it.
function(quor_ccache_for_pch target)
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  endif()
endfunction()

# quor_shared_pch(holder [GTEST] headers...): a target whose only work is one precompiled header for the
# programs, compiled as a program's sources are (-fPIE, Qt Core's definitions, gtest's when GTEST is given).
# A precompiled header runs to 150 MB; one per program filled the build folder, so the programs share these.
function(quor_shared_pch holder)
  cmake_parse_arguments(PCH "GTEST" "" "" ${ARGN})
  if(TARGET ${holder})
    return()
  endif()
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
  add_library(${holder} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaderHolder.cpp)
  set_target_properties(${holder} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${holder} PRIVATE -fPIE)
  target_link_libraries(${holder} PRIVATE Qt6::Core)
  if(PCH_GTEST)
    target_link_libraries(${holder} PRIVATE GTest::gtest)
  endif()
  target_precompile_headers(${holder} PRIVATE ${PCH_UNPARSED_ARGUMENTS})
  quor_ccache_for_pch(${holder})
endfunction()

# quor_qt_target(target [UIC] [GTEST]): moc for the target's QObject classes, uic for its forms when UIC is
# given, and the precompiled Qt headers, with gtest's header too for a test program (GTEST). Programs reuse
# a shared precompiled header; a library's sources are compiled with -fPIC, so it keeps its own. A unity
# build parses the headers once per batch already: there a precompiled header costs more than it saves.
function(quor_qt_target target)
  cmake_parse_arguments(QUOR_QT "UIC;GTEST" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ${QUOR_QT_UIC})
  get_target_property(type ${target} TYPE)
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity AND NOT target IN_LIST QUOR_FILE_BY_FILE_TESTS)
    return()
  elseif(QUOR_QT_GTEST)
    quor_shared_pch(quor_qt_gtest_pch GTEST ${QUOR_QT_PRECOMPILED_HEADERS} <gtest/gtest.h>)
    target_precompile_headers(${target} REUSE_FROM quor_qt_gtest_pch)
  elseif(type STREQUAL "EXECUTABLE")
    quor_shared_pch(quor_qt_program_pch ${QUOR_QT_PRECOMPILED_HEADERS})
    target_precompile_headers(${target} REUSE_FROM quor_qt_program_pch)
  else()
    target_precompile_headers(${target} PRIVATE ${QUOR_QT_PRECOMPILED_HEADERS})
  endif()
  quor_ccache_for_pch(${target})
endfunction()
