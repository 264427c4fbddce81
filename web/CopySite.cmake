# Puts the page's files into SITE beside the script and the wasm the link
# wrote there, and the service worker with the list of every file; the page
# and the service worker carry the build's id, which changes with any file.
# Run with -DSOURCE=<source folder> -DSITE=<site folder> -DFONTS=<the font files>
# -DFONT_LICENCE=<the display face's licence, which goes in as Comfortaa-LICENSE.txt>.
set(web ${SOURCE}/web)
file(MAKE_DIRECTORY ${SITE}/pictures ${SITE}/sounds ${SITE}/music ${SITE}/fonts)
foreach(page index.html page.js manifest.webmanifest)
  configure_file(${web}/${page} ${SITE}/${page} COPYONLY)
endforeach()
file(GLOB pictures ${SOURCE}/assets/pictures/*.svg)
file(GLOB sounds ${SOURCE}/assets/sounds/*.wav)
file(COPY ${pictures} DESTINATION ${SITE}/pictures)
file(COPY ${sounds} DESTINATION ${SITE}/sounds)
file(COPY ${FONTS} DESTINATION ${SITE}/fonts)
configure_file(${FONT_LICENCE} ${SITE}/fonts/Comfortaa-LICENSE.txt COPYONLY)
# The music is fetched once the game starts it, so it is not in the list below.
file(GLOB music ${SOURCE}/assets/music/*.wav)
file(COPY ${music} DESTINATION ${SITE}/music)
configure_file(${SOURCE}/assets/pictures/app_icon.svg ${SITE}/icon.svg COPYONLY)
# The PNG sizes of the same icon (kelvora_artgen --icons), for the manifest.
file(GLOB icons ${SOURCE}/assets/icons/*.png)
file(COPY ${icons} DESTINATION ${SITE}/icons)

# The list the page loads its pictures and sounds from.
set(names "")
foreach(picture ${pictures})
  get_filename_component(name ${picture} NAME_WE)
  list(APPEND names "\"${name}\"")
endforeach()
list(JOIN names ", " picture_names)
set(names "")
foreach(sound ${sounds})
  get_filename_component(name ${sound} NAME_WE)
  list(APPEND names "\"${name}\"")
endforeach()
list(JOIN names ", " sound_names)
file(WRITE ${SITE}/assets.json "{\"pictures\": [${picture_names}], \"sounds\": [${sound_names}]}\n")

# The build's id: a hash of every file but the service worker, with the
# page as its source has it. The page names its files with the id (a new
# build's page never takes an old build's wasm from a cache), and the
# service worker keeps them in a cache of that name.
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(FILTER files EXCLUDE REGEX "^sw\\.js$")
list(SORT files)
set(hashes "")
set(quoted "\"./\"")
foreach(file ${files})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND quoted ", \"${file}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SITE}/index.html page)
string(REPLACE "@KELVORA_BUILD@" ${version} page "${page}")
file(WRITE ${SITE}/index.html "${page}")
file(READ ${web}/sw.js worker)
string(REPLACE "@KELVORA_BUILD@" ${version} worker "${worker}")
string(REPLACE "@KELVORA_FILES@" "[${quoted}]" worker "${worker}")
file(WRITE ${SITE}/sw.js "${worker}")
