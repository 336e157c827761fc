# The web page: the program linked as index.html (+ .js, .wasm, .data with
# the resources), the web app manifest and its icons, the service worker, and
# the e2e scripts so that the page's script mode can fetch them.
set(_web ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(_out ${CMAKE_BINARY_DIR})
target_sources(firecrew PRIVATE ${_web}/web_main.cpp ${_web}/web_test_hooks.cpp)
set_target_properties(firecrew PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${_out})
# The resources are packed at link time from the web build's own copy of
# them, taken under the asset build's lock: another preset of this checkout
# may be writing the shared folder at the same moment. The page relinks when
# the copy changes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_resource_stamp ${CMAKE_CURRENT_BINARY_DIR}/resources.stamp)
set(FIRECREW_WEB_RESOURCE_COPY ${CMAKE_CURRENT_BINARY_DIR}/packed-resources)
# The splash's files are packed with the page; the other packs of scenes
# (packs.txt) are files of their own the page fetches in the background,
# listed in packs.json.
set(_first_pack ${CMAKE_CURRENT_BINARY_DIR}/packed-first)
set(_later_packs home.data menus.data music.data games.data)
set(_pack_files ${_later_packs} packs.json)
list(TRANSFORM _later_packs PREPEND ${_out}/ OUTPUT_VARIABLE _pack_outputs)
add_custom_target(web_resource_stamp
  COMMAND ${Python3_EXECUTABLE} ${_web}/snapshot_resources.py --resources ${FIRECREW_RESOURCE_DIR}
          --copy ${FIRECREW_WEB_RESOURCE_COPY} --stamp ${_resource_stamp}
          --packs ${_web}/packs.txt --first ${_first_pack} --out ${_out}
  BYPRODUCTS ${_resource_stamp} ${_pack_outputs} ${_out}/packs.json
  VERBATIM)
# By name, not `if(TARGET resources)`: the assets folder is added after this
# one, so the target does not exist yet while this file is read.
if(FIRECREW_BUILD_RESOURCES)
  add_dependencies(web_resource_stamp resources)
endif()
add_dependencies(firecrew web_resource_stamp)
target_link_options(firecrew PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,ccall
  # The renderer uses no WebGL extension, and enabling them all when the
  # context opens costs two waits on the GPU process each: the longest part
  # of the game's start.
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -lidbfs.js
  "--preload-file=${_first_pack}@/assets"
  "--shell-file=${_web}/shell.html"
  # Debian's emcc fails minifying the page at -O1 and above.
  -sMINIFY_HTML=0
  # A self-built SDL2 must ask for the JS helpers emscripten's own port adds;
  # from a file, as the dollar signs do not survive the command line.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web}/sdl2-js-deps.json")
set_property(TARGET firecrew APPEND PROPERTY LINK_DEPENDS ${_web}/shell.html ${_web}/sdl2-js-deps.json
             ${_resource_stamp} ${_web}/packs.txt)

configure_file(${_web}/manifest.webmanifest ${_out}/manifest.webmanifest COPYONLY)

# The game's icon from the asset build, at the sizes a home screen asks for;
# the maskable one keeps the picture inside the middle 80 % a launcher may
# cut to a circle, on the icon's own sky blue.
find_program(FIRECREW_RSVG NAMES rsvg-convert REQUIRED)
find_program(FIRECREW_CONVERT NAMES convert REQUIRED)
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
add_custom_command(OUTPUT ${_out}/icons/maskable-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons
  COMMAND ${FIRECREW_RSVG} -w 400 -h 400 -o ${_out}/icons/maskable-inner.png ${_icon_src}
  COMMAND ${FIRECREW_CONVERT} -size 512x512 "xc:#5ec8f2" ${_out}/icons/maskable-inner.png -gravity center
          -composite -strip ${_out}/icons/maskable-512.png
  COMMAND ${CMAKE_COMMAND} -E rm -f ${_out}/icons/maskable-inner.png
  DEPENDS resources
  COMMENT "Web icon 512 px, maskable" VERBATIM)
list(APPEND _icons ${_out}/icons/maskable-512.png)

# The e2e scripts with their screenshots inside the page's scratch folder.
set(_scripts)
foreach(_mission car plane)
  set(SHOTS /shots/${_mission})
  configure_file(${CMAKE_SOURCE_DIR}/tests/e2e/scripts/${_mission}.txt
                 ${_out}/tests/e2e/scripts/${_mission}.txt @ONLY)
endforeach()

# The frame-rate benchmark's play-through (bench/web/fps.sh).
configure_file(${CMAKE_SOURCE_DIR}/bench/web/car-rescue.txt ${_out}/bench/car-rescue.txt COPYONLY)

# The list of the page's files (size, SHA-256) and the service worker that
# keeps them, stamped on every build (hashing them takes a blink), after the
# page and the icons; then the big ones pre-compressed beside them (.gz, .br)
# for servers that send those as they are (scripts/web does).
set(_listed index.html index.js index.wasm index.data ${_pack_files} manifest.webmanifest
    icons/icon-192.png icons/icon-512.png icons/maskable-512.png)
set(_compressed index.html index.js index.wasm index.data ${_pack_files} build.json sw.js)
list(TRANSFORM _compressed PREPEND --compress=)
add_custom_target(web_extras ALL DEPENDS ${_icons})
add_custom_target(web_service_worker ALL
  COMMAND ${Python3_EXECUTABLE} ${_web}/stamp_build.py --out ${_out} --template ${_web}/sw.js.in
          ${_compressed} ${_listed}
  VERBATIM)
add_dependencies(web_service_worker firecrew web_extras)
