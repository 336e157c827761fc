# The web page: the program linked as index.html (+ .js, .wasm, .data with
# the resources), the web app manifest and its icons, the service worker, and
# the e2e scripts so that the page's script mode can fetch them.
set(_web ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(_out ${CMAKE_BINARY_DIR})
target_sources(firecrew PRIVATE ${_web}/web_main.cpp)
set_target_properties(firecrew PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${_out})
# The resources are packed at link time: relink when any of them changes.
set(_resource_stamp ${CMAKE_CURRENT_BINARY_DIR}/resources.stamp)
add_custom_target(web_resource_stamp
  COMMAND ${CMAKE_COMMAND} -DRESOURCES=${FIRECREW_RESOURCE_DIR} -DSTAMP=${_resource_stamp}
          -P ${_web}/stamp_resources.cmake
  BYPRODUCTS ${_resource_stamp}
  VERBATIM)
if(TARGET resources)
  add_dependencies(web_resource_stamp resources)
endif()
add_dependencies(firecrew web_resource_stamp)
target_link_options(firecrew PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS
  -lidbfs.js
  "--preload-file=${FIRECREW_RESOURCE_DIR}@/assets"
  "--shell-file=${_web}/shell.html"
  # Debian's emcc fails minifying the page at -O1 and above.
  -sMINIFY_HTML=0
  # A self-built SDL2 must ask for the JS helpers emscripten's own port adds;
  # from a file, as the dollar signs do not survive the command line.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/sdl2-js-deps.json")
set_property(TARGET firecrew APPEND PROPERTY LINK_DEPENDS ${_web}/shell.html ${_web}/sdl2-js-deps.json
             ${_resource_stamp})

configure_file(${_web}/manifest.webmanifest ${_out}/manifest.webmanifest COPYONLY)

# The game's icon from the asset build, at the sizes a home screen asks for.
find_program(FIRECREW_RSVG NAMES rsvg-convert REQUIRED)
set(_icon_src ${FIRECREW_ICON_DIR}/hicolor/scalable/apps/firecrew.svg)
set(_icons)
foreach(_size 192 512)
  add_custom_command(OUTPUT ${_out}/icons/icon-${_size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons
    COMMAND ${FIRECREW_RSVG} -w ${_size} -h ${_size} -o ${_out}/icons/icon-${_size}.png ${_icon_src}
    DEPENDS resources
    COMMENT "Web icon ${_size} px" VERBATIM)
  list(APPEND _icons ${_out}/icons/icon-${_size}.png)
endforeach()

# The e2e scripts with their screenshots inside the page's scratch folder.
set(_scripts)
foreach(_mission car plane)
  set(SHOTS /shots/${_mission})
  configure_file(${CMAKE_SOURCE_DIR}/tests/e2e/scripts/${_mission}.txt
                 ${_out}/tests/e2e/scripts/${_mission}.txt @ONLY)
endforeach()

# The frame-rate benchmark's play-through (bench/web/fps.sh).
configure_file(${CMAKE_SOURCE_DIR}/bench/web/car-rescue.txt ${_out}/bench/car-rescue.txt COPYONLY)

# The service worker's cache is named after the build's files; stamped on
# every build (hashing them takes a blink), after the page and the icons.
set(_cached index.html index.js index.wasm index.data manifest.webmanifest icons/icon-192.png icons/icon-512.png)
add_custom_target(web_extras ALL DEPENDS ${_icons})
add_custom_target(web_service_worker ALL
  COMMAND ${CMAKE_COMMAND} -DOUT=${_out} -DTEMPLATE=${_web}/sw.js.in "-DFILES=${_cached}"
          -P ${_web}/stamp_sw.cmake
  VERBATIM)
add_dependencies(web_service_worker firecrew web_extras)
