# Every library the product calls, gathered into one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)

pkg_check_modules(KV2_PC REQUIRED IMPORTED_TARGET
  libwebp freetype2 fontconfig tinyxml2 minizip libarchive libxxhash libplist-2.0
  sdl2 glesv2 openal libavformat libavcodec libswresample libavutil)

find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)

add_library(kv2_deps INTERFACE)
add_library(kv2::deps ALIAS kv2_deps)
target_include_directories(kv2_deps INTERFACE ${UTHASH_INCLUDE_DIR} ${RAPIDJSON_INCLUDE_DIR})
target_link_libraries(kv2_deps INTERFACE
  PkgConfig::KV2_PC ZLIB::ZLIB PNG::PNG JPEG::JPEG TIFF::TIFF CURL::libcurl
  OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS})
