# velmo_sources(<variable> <folder> [FLAT]) lists a folder's sources, leaving out a main.cpp.
function(velmo_sources variable folder)
  set(glob GLOB_RECURSE)
  if("FLAT" IN_LIST ARGN)
    set(glob GLOB)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# velmo_precompiled_headers(<target> [HEADERS <header>...] [LINK <library>...]) precompiles the
# common standard headers and the given ones, for other targets to reuse.
function(velmo_precompiled_headers target)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
  file(CONFIGURE OUTPUT ${target}.cpp CONTENT "")
  add_library(${target} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  target_link_libraries(${target} PRIVATE ${ARG_LINK})
  target_precompile_headers(${target} PRIVATE
    <algorithm> <array> <chrono> <filesystem> <functional> <map> <memory> <mutex> <optional> <span>
    <string> <unordered_map> <variant> <vector> <fmt/format.h> ${ARG_HEADERS})
endfunction()

# velmo_library(<name> [QT] [PUBLIC <library>...] [PRIVATE <library>...]) makes the current folder
# the library velmo_<name>. Its sources may include headers only from itself and from the velmo_
# libraries that it links, directly or not: the build fails on any other.
function(velmo_library name)
  cmake_parse_arguments(ARG "QT" "" "PUBLIC;PRIVATE" ${ARGN})
  set(target velmo_${name})

  file(RELATIVE_PATH layers ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(library IN LISTS ARG_PUBLIC)
    if(library MATCHES "^velmo_")
      get_target_property(inherited ${library} VELMO_LAYERS)
      list(APPEND layers ${inherited})
    endif()
  endforeach()
  list(JOIN layers "|" allowed)

  velmo_sources(sources ${CMAKE_CURRENT_SOURCE_DIR})
  add_custom_command(OUTPUT layers.checked
    COMMAND ${PROJECT_SOURCE_DIR}/tools/check-layers ${CMAKE_CURRENT_SOURCE_DIR} ${allowed}
    COMMAND ${CMAKE_COMMAND} -E touch layers.checked
    DEPENDS ${sources}
    COMMENT "Checking the includes of ${name}"
    VERBATIM)

  add_library(${target} STATIC ${sources} layers.checked)
  set_target_properties(${target} PROPERTIES VELMO_LAYERS "${layers}" LINKER_LANGUAGE CXX)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                              $<INSTALL_INTERFACE:include/velmo>)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  if(ARG_QT)
    # moc reruns only for the files it saw last time, so a header added to a folder (or the first
    # sources of a folder that started empty) would never be compiled by moc in an existing build.
    # A folder gets its moc step once it has sources, and when its list of sources changes, the
    # step's stamp goes so that it runs again over the whole folder.
    if(sources)
      # moc names each header by a path relative to its output; from a build folder reached
      # through a symbolic link that path must start at the folder's real place.
      file(REAL_PATH ${CMAKE_CURRENT_BINARY_DIR} binary_dir)
      set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF
        AUTOGEN_BUILD_DIR ${binary_dir}/${target}_autogen)
      set(listing_file ${binary_dir}/${target}_sources.txt)
      set(previous "")
      if(EXISTS ${listing_file})
        file(READ ${listing_file} previous)
      endif()
      if(NOT previous STREQUAL "${sources}")
        file(WRITE ${listing_file} "${sources}")
        file(REMOVE ${binary_dir}/${target}_autogen/timestamp)
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM velmo_qt_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM velmo_std_pch)
  endif()
endfunction()
