# Cross build for 64-bit Windows with mingw-w64: the build the end-to-end tests run under
# Wine.
set(VESKARO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
