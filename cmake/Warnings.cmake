# Warnings for our own targets only; third-party code keeps its own flags.
# Warnings stop the build only with VELKOR_WERROR (./test.sh and CI turn it
# on): a packager's newer compiler may warn where ours does not.
option(VELKOR_WERROR "Treat warnings as errors" OFF)
function(velkor_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2)
  if(VELKOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12's optimiser reports overlapping copies inside std::string's
    # concatenation of a literal and a temporary that cannot happen (GCC
    # bug 105329); the warning is still printed.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()
