# How a target of ours uses Qt 6. Included only by the folders whose targets use Qt, which find the Qt
# components they need themselves: the SDK, the codecs and their tests never see Qt.

# Qt headers that nearly every client source includes, compiled once per target: parsing them again for
# every source would cost more than the whole rest of a client source's compile.
set(QUOR_QT_PRECOMPILED_HEADERS
  <QtCore/QByteArray> <QtCore/QDebug> <QtCore/QList> <QtCore/QMutex> <QtCore/QObject> <QtCore/QString>
  <QtCore/QUuid> <QtCore/QVariant>)

# quor_qt_target(target [UIC]): moc for the target's QObject classes, uic for its forms when UIC is
# given, and the precompiled Qt headers.
function(quor_qt_target target)
  cmake_parse_arguments(QUOR_QT "UIC" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ${QUOR_QT_UIC})
  target_precompile_headers(${target} PRIVATE ${QUOR_QT_PRECOMPILED_HEADERS})
  if(CCACHE_PROGRAM)
    # ccache caches a compile that uses a precompiled header only with this sloppiness.
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CCACHE_PROGRAM}")
  endif()
endfunction()
