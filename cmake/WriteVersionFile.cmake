# Writes the program folder's "Version.ini" at build time: the client's and the SDK's version (the project's)
# and their date with the build's (today's, UTC, in ISO form so that no comma makes a list of a value).
# The file is rewritten only when a value changes.
#   cmake -DQUOR_VERSION=<version> -DVERSION_FILE=<path> -P WriteVersionFile.cmake
string(TIMESTAMP QUOR_BUILD_DATE "%Y-%m-%d" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.ini.in ${VERSION_FILE} @ONLY)
