# The fuzz build (BRISOMATCAM_FUZZ=ON, preset "fuzz"): clang compiles the
# whole tree, which is this build's check that every file keeps compiling
# with clang. The fuzz targets and the SDK objects they link carry the
# sanitizers and the fuzzer's instrumentation (BRISOMATCAM_FUZZ_FLAGS); every
# other target (the tests, the simulated peers, the examples and their test
# framework), which this build compiles but never runs, is compiled without
# optimisation or debug information.
set(BRISOMATCAM_FUZZ_FLAGS "" CACHE STRING "Compile options of the fuzz targets and the SDK objects they link")

# Gives every target below `dir` the options of its part of the fuzz build.
function(brisomatcam_fuzz_directory dir)
  separate_arguments(fuzz_flags UNIX_COMMAND "${BRISOMATCAM_FUZZ_FLAGS}")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    if(t MATCHES "^(brisomatcam_objects|brisomatcam_kernel_objects|.*_fuzz)$")
      target_compile_options(${t} PRIVATE ${fuzz_flags})
    else()
      target_compile_options(${t} PRIVATE -O0 -g0)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brisomatcam_fuzz_directory(${sub})
  endforeach()
endfunction()
