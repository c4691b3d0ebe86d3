# Unity builds (CMAKE_UNITY_BUILD=ON, the presets' default). Every target of
# the tree is batched by folder: a source is only ever compiled together with
# sources of its own unity scope, in batches of at most
# CMAKE_UNITY_BUILD_BATCH_SIZE files taken in name order. The scope of a file
# is
#   sdk/<layer>/...                    the layer (sdk/camera, sdk/usb, ...),
#   sdk/platform/<os>/<layer>/...      the layer's half for that system,
#   tests/<folder>/..., examples/...   the folder below tests/ or the tree,
# so a new file can only meet the files of its own scope, never those of
# another layer or test program. The batches are fixed by the files on disk,
# so a source shared by two targets lands in the same batch in both.
# The rule that keeps this working (docs/style.md): within one scope, no two
# files give file-local names (an anonymous namespace's or a static's, a
# using-declaration or a macro) the same spelling.
#
# CMAKE_UNITY_BUILD_BATCH_SIZE=0 puts each whole scope into one batch: the
# strictest check of that rule.

# The unity scope of `file` (absolute) in `out`.
function(brisomatcam_unity_scope file out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  list(GET parts 0 top)
  if(n LESS 3)
    # a file directly below a top folder (examples/capture.c) or the root
    set(scope ${top})
  else()
    list(GET parts 1 second)
    if(second STREQUAL "platform" AND n GREATER 4)
      list(SUBLIST parts 0 4 head)
    elseif(second STREQUAL "peers" AND n GREATER 3)
      list(SUBLIST parts 0 3 head)
    else()
      list(SUBLIST parts 0 2 head)
    endif()
    string(JOIN "/" scope ${head})
  endif()
  set(${out} ${scope} PARENT_SCOPE)
endfunction()

# Gives every C and C++ source of `target` its unity batch.
function(brisomatcam_unity_target target)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  get_target_property(srcdir ${target} SOURCE_DIR)
  set(size ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  if(NOT DEFINED size OR size STREQUAL "")
    set(size 8)
  endif()
  foreach(src IN LISTS srcs)
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(c|cc|cpp|cxx)$")
      continue()
    endif()
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${srcdir})
    brisomatcam_unity_scope(${abs} scope)
    # The batch: the file's place among the sources of its scope on disk.
    get_property(files GLOBAL PROPERTY BRISOMATCAM_UNITY_SCOPE_${scope})
    if(NOT files)
      set(root ${PROJECT_SOURCE_DIR}/${scope})
      file(GLOB_RECURSE files RELATIVE ${root} ${root}/*.c ${root}/*.cc ${root}/*.cpp ${root}/*.cxx)
      if(NOT scope MATCHES "/")
        list(FILTER files EXCLUDE REGEX "/")  # only the files of the top folder itself
      endif()
      list(SORT files)
      set_property(GLOBAL PROPERTY BRISOMATCAM_UNITY_SCOPE_${scope} "${files}")
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/${scope} ${abs})
    list(FIND files ${rel} index)
    if(index LESS 0 OR size LESS_EQUAL 0)
      set(batch 0)
    else()
      math(EXPR batch "${index} / ${size}")
    endif()
    string(MAKE_C_IDENTIFIER "${scope}_${batch}" group)
    set_property(SOURCE ${abs} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Applies brisomatcam_unity_target to every target defined in `dir` and the
# directories below it that belong to this tree.
function(brisomatcam_unity_directory dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      brisomatcam_unity_target(${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    string(FIND "${sub}" "${PROJECT_SOURCE_DIR}/" at)
    if(at EQUAL 0)
      brisomatcam_unity_directory(${sub})
    endif()
  endforeach()
endfunction()
