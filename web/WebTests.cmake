# The web build's tests, run by the native build's ctest: the web build made
# with emscripten in a folder of this build, the engine's and game's tests
# under node, and the page driven in Debian's Chromium (tests/web/).
# The web build and the node tests need `tools/setup.sh --web`; when that is
# missing, one failing test says so, so the suite never passes without them.
# The browser tests also need Chromium and the node package playwright-core
# (`tools/setup.sh --browser-tests`): each of them fails with one line naming
# what is missing, checked when it runs, so installing them needs no new
# configure.

set(KELVORA_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
find_program(KELVORA_NODE node)

set(missing "")
if(NOT EXISTS ${KELVORA_EMSCRIPTEN_TOOLCHAIN})
  list(APPEND missing "emscripten")
endif()
if(NOT KELVORA_NODE)
  list(APPEND missing "node")
endif()
if(missing)
  list(JOIN missing ", " missing)
  message(WARNING "the web tests need ${missing}: run tools/setup.sh --web")
  add_test(NAME web.setup COMMAND ${CMAKE_COMMAND} -E echo "the web tests need ${missing}: run tools/setup.sh --web")
  set_tests_properties(web.setup PROPERTIES WILL_FAIL ON)
  return()
endif()

# The web build of this source tree, made again with every build (its own
# ninja knows what changed).
include(ExternalProject)
set(KELVORA_WEB_BUILD ${CMAKE_BINARY_DIR}/web)
set(KELVORA_WEB_SITE ${KELVORA_WEB_BUILD}/site)
ExternalProject_Add(kelvora_web_build
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${KELVORA_WEB_BUILD}
  CMAKE_GENERATOR Ninja
  CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
    ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${KELVORA_WEB_BUILD} -G Ninja
    -DCMAKE_TOOLCHAIN_FILE=${KELVORA_EMSCRIPTEN_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
    -DKELVORA_BUILD_BENCH=OFF -DKELVORA_BUILD_TESTS=ON -DKELVORA_SITE_DIR=${KELVORA_WEB_SITE}
  BUILD_COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${CMAKE_COMMAND} --build ${KELVORA_WEB_BUILD} -j 4
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

# The engine's and the game's tests under node (this emscripten's output
# runs in node 20 only without its experimental fetch).
add_test(NAME web.node_unit_tests
  COMMAND ${KELVORA_NODE} --no-experimental-fetch ${KELVORA_WEB_BUILD}/tests/kelvora_node_tests.js
  WORKING_DIRECTORY ${KELVORA_WEB_BUILD}/tests)

# Without playwright-core the browser tests say so in one line.
add_test(NAME web.browser_setup_message COMMAND ${KELVORA_NODE} ${CMAKE_SOURCE_DIR}/tests/web/setup_message.test.mjs)

# The page in Chromium (on the PATH, or KELVORA_CHROMIUM), one test per case
# of tests/web/page.test.mjs.
set(KELVORA_BROWSER_CASES golden_screens missing_picture two_fingers sound scripted_match settings_survive_reload damaged_entry_kept
  damaged_entry_too_large two_tabs_keep_counts
  offline_start back_button share hidden_page turned_phone wake_lock_refused online_match new_build_served update_banner)
foreach(name ${KELVORA_BROWSER_CASES})
  add_test(NAME web.browser.${name}
    COMMAND ${KELVORA_NODE} ${CMAKE_SOURCE_DIR}/tests/web/page.test.mjs ${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(web.browser.${name} PROPERTIES
    ENVIRONMENT "KELVORA_SITE=${KELVORA_WEB_SITE};KELVORA_BINARY=$<TARGET_FILE:kelvora>;KELVORA_RELAY=$<TARGET_FILE:kelvora-relay>;KELVORA_TEST_OUTPUT=${CMAKE_BINARY_DIR}/tests"
    TIMEOUT 600)
endforeach()
