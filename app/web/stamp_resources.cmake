# Writes a stamp that changes whenever a resource file is added, removed or
# rewritten, so the page (which packs the resources when it links) relinks.
#   cmake -DRESOURCES=dir -DSTAMP=file -P stamp_resources.cmake
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${RESOURCES}" "${RESOURCES}/*")
list(SORT _files)
set(_all "")
foreach(_f ${_files})
  file(TIMESTAMP "${RESOURCES}/${_f}" _t "%s" UTC)
  file(SIZE "${RESOURCES}/${_f}" _s)
  string(APPEND _all "${_f} ${_s} ${_t}\n")
endforeach()
string(SHA256 _id "${_all}")
set(_old "")
if(EXISTS "${STAMP}")
  file(READ "${STAMP}" _old)
endif()
if(NOT _old STREQUAL _id)
  file(WRITE "${STAMP}" "${_id}")
endif()
