# dustline_runnable_path(TARGET OUT): a path that runs TARGET's program on this machine: the program
# itself, or in a cross build a script that hands it to the emulator, since test scripts call each
# program by one path. The scripts keep the build's layout under emulated/, for tests that look for
# one program beside another.
function(dustline_runnable_path target out)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  set(wrapper ${CMAKE_CURRENT_BINARY_DIR}/emulated/$<PATH:RELATIVE_PATH,$<TARGET_FILE:${target}>,${CMAKE_BINARY_DIR}>)
  file(GENERATE OUTPUT ${wrapper} CONTENT "#!/bin/sh\nexec ${emulator} $<TARGET_FILE:${target}> \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(${out} ${wrapper} PARENT_SCOPE)
endfunction()
