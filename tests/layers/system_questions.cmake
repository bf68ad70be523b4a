# Fails when a source outside the two system layers (src/core/os and
# src/desktop/platform) asks which system it is built for: such code belongs
# behind those layers, one file per system.
file(GLOB_RECURSE sources ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h)
set(found "")
foreach(f IN LISTS sources)
  if(f MATCHES "/src/core/os/|/src/desktop/platform/")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|__linux__|__APPLE__|__unix__|Q_OS_)")
  if(hits)
    string(APPEND found "\n  ${f}: ${hits}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "asks which system it runs on outside the system layers:${found}")
endif()
