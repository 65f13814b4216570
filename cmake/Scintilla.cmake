# SciLexer.dll: the editing component built from Debian's scite source package
# (fetched by scripts/setup.sh, never committed), plus our compatibility layer.
if(NOT VP_SCINTILLA_ROOT OR NOT EXISTS "${VP_SCINTILLA_ROOT}/scintilla/include/Scintilla.h")
  message(FATAL_ERROR "VP_SCINTILLA_ROOT does not hold the component's source; run scripts/setup.sh")
endif()
set(SCI "${VP_SCINTILLA_ROOT}/scintilla")
set(LEX "${VP_SCINTILLA_ROOT}/lexilla")

file(GLOB VP_SCI_CORE "${SCI}/src/*.cxx")
set(VP_SCI_WIN32 "${SCI}/win32/PlatWin.cxx" "${SCI}/win32/ScintillaWin.cxx" "${SCI}/win32/HanjaDic.cxx")
file(GLOB VP_LEXLIB "${LEX}/lexlib/*.cxx")

add_library(SciLexer SHARED
  ${VP_SCI_CORE} ${VP_SCI_WIN32} ${VP_LEXLIB} "${LEX}/lexers/LexAsm.cxx"
  "${CMAKE_SOURCE_DIR}/shell/scilexer/SciLexerCompat.cxx" "${CMAKE_SOURCE_DIR}/editing/uncoloured.cpp"
  "${CMAKE_SOURCE_DIR}/shell/scilexer/SciLexer.def")
set_target_properties(SciLexer PROPERTIES PREFIX "" OUTPUT_NAME "SciLexer"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
target_include_directories(SciLexer PRIVATE "${SCI}/include" "${SCI}/src" "${SCI}/win32" "${CMAKE_SOURCE_DIR}/editing"
  "${LEX}/include" "${LEX}/lexlib")
target_compile_definitions(SciLexer PRIVATE NDEBUG)
target_compile_options(SciLexer PRIVATE -O2 -w)
# Files dropped on an editor go to its window's frame, as they do everywhere else in it.
set_source_files_properties("${SCI}/win32/ScintillaWin.cxx" PROPERTIES
  COMPILE_OPTIONS "-include;${CMAKE_SOURCE_DIR}/shell/scilexer/dropfiles.h")
target_link_options(SciLexer PRIVATE -s -mwindows)
target_link_libraries(SciLexer PRIVATE gdi32 user32 imm32 ole32 uuid oleaut32 msimg32)

# Message names for our own code come from the component's public headers.
add_library(ScintillaHeaders INTERFACE)
target_include_directories(ScintillaHeaders SYSTEM INTERFACE "${SCI}/include" "${LEX}/include")
