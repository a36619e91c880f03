# Files that other parts of the build generate and want in the bundle, next to web/.
# velarin_bundle_file(<name in the bundle> <file> [<target that makes it>])
function(velarin_bundle_file name file)
  set_property(GLOBAL APPEND PROPERTY VELARIN_BUNDLE_FILES "${name}=${file}")
  if(ARGC GREATER 2)
    set_property(GLOBAL APPEND PROPERTY VELARIN_BUNDLE_TARGETS ${ARGV2})
  endif()
endfunction()
