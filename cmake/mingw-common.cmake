# Shared part of the two mingw-w64 toolchains. The posix thread model is
# needed: the component's std::future use does not build with win32 threads.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${VP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VP_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No runtime DLL may be needed beside the program or the component.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
