# Writes sw.js with a cache name taken from the build's own files, so a new
# build gets a new cache and the old one is dropped. Run after the link:
#   cmake -DOUT=dir -DTEMPLATE=sw.js.in -DFILES="index.html;index.js;..." -P stamp_sw.cmake
set(_all "")
set(_list "")
foreach(_f ${FILES})
  file(SHA256 "${OUT}/${_f}" _h)
  string(APPEND _all "${_h}")
  if(_list)
    string(APPEND _list ", ")
  endif()
  string(APPEND _list "'./${_f}'")
endforeach()
string(SHA256 _id "${_all}")
string(SUBSTRING "${_id}" 0 16 FIRECREW_WEB_BUILD_ID)
set(FIRECREW_WEB_FILES "'./', ${_list}")
configure_file("${TEMPLATE}" "${OUT}/sw.js" @ONLY)
