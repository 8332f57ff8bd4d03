# The web build's two programs over the same layer libraries:
#   node/hokm.js   the command line (the simulator, `prefs dump`) under Node, on the real disk;
#   site/          the game page: index.html, hokm.js, hokm.wasm and hokm.data (the assets).
# app/window_module.cpp opens the desktop's modules; app/web/ stands in for it, with the window
# linked in and the browser's fetch as the HTTP client.
file(GLOB app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp)
list(REMOVE_ITEM app_srcs ${CMAKE_SOURCE_DIR}/app/main.cpp ${CMAKE_SOURCE_DIR}/app/window_module.cpp)
add_library(hokm_app STATIC ${app_srcs})
hokm_include_folder(hokm_app app app_inc)
target_include_directories(hokm_app PUBLIC ${app_inc})
target_link_libraries(hokm_app PUBLIC hokm_home hokm_services)

set(hokm_web_link -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=5242880)

add_executable(hokm_node app/main.cpp app/web/node_modules.cpp)
target_link_libraries(hokm_node PRIVATE hokm_app)
set_target_properties(hokm_node PROPERTIES OUTPUT_NAME hokm SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
target_link_options(hokm_node PRIVATE ${hokm_web_link} -sENVIRONMENT=node -sNODERAWFS=1
                    -sEXIT_RUNTIME=1)

# The page. The assets ride in hokm.data, mounted at /assets; the saved data lives in the
# browser's storage, mounted at /data (app/web/pre.js). The frame loop gives each frame back to
# the browser (Asyncify), for which only the calls on the way down to it are rewritten.
add_executable(hokm_page app/main.cpp app/web/browser_modules.cpp)
target_link_libraries(hokm_page PRIVATE hokm_app hokm_sdl)
set_target_properties(hokm_page PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
set(hokm_page_files ${CMAKE_SOURCE_DIR}/app/web/shell.html ${CMAKE_SOURCE_DIR}/app/web/pre.js
                    ${hokm_scene_list})
set_target_properties(hokm_page PROPERTIES LINK_DEPENDS "${hokm_page_files}")
add_dependencies(hokm_page hokm_scenes)
target_link_options(hokm_page PRIVATE ${hokm_web_link} -sENVIRONMENT=web -lidbfs.js
  -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_IMPORTS=[hokm_next_frame] -sEXIT_RUNTIME=0
  # The scenes are the build's (generated, and links to the hand-written ones), the rest the
  # repository's: the packager does not follow the build folder's links to folders.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${hokm_assets}/scenes@/assets/scenes"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/art/README.md"
  "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/scenes/*"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/app/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/app/web/pre.js"
  -sEXPORTED_RUNTIME_METHODS=[FS] -sMINIFY_HTML=0
  # The page's helpers SDL's own JavaScript calls (its audio); named in a file, as their names
  # begin with a $.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/sdl_js_deps.json)
