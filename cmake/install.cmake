# cmake --install: the editor with its help pages and what the desktop needs to open its files, and
# the engine as static libraries with their headers and a CMake package for host programs:
#   find_package(VelmoEngine)  target_link_libraries(host PRIVATE Velmo::velmo_engine)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(TARGET velmo-editor)
  # The program finds its help pages beside itself, so it lives in a folder of its own, and bin/
  # holds a link to it.
  set(program_dir ${CMAKE_INSTALL_LIBDIR}/velmo-editor)
  install(TARGETS velmo-editor RUNTIME DESTINATION ${program_dir})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help DESTINATION ${program_dir})
  file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${program_dir}/velmo-editor)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ${link_target} \"\${bin}/velmo-editor\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/velmo-editor -> ${link_target}\")")

  install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/velmo-editor.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/velmo-editor.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/application.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME velmo-editor.svg)
  # A package build (DESTDIR) leaves the MIME database to the package's own scripts.
  install(CODE "
    find_program(update_mime update-mime-database)
    if(update_mime AND NOT \"\$ENV{DESTDIR}\")
      execute_process(COMMAND \${update_mime} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()")
endif()

set(engine_libraries velmo_core velmo_metatags velmo_model velmo_data velmo_engine)
install(TARGETS ${engine_libraries} EXPORT VelmoEngineTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(folder core metatags model data engine)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmo
          FILES_MATCHING PATTERN "*.h")
endforeach()
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/VelmoEngine)
install(EXPORT VelmoEngineTargets NAMESPACE Velmo:: DESTINATION ${package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelmoEngineConfig.cmake.in
                              VelmoEngineConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(VelmoEngineConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VelmoEngineConfig.cmake
              ${PROJECT_BINARY_DIR}/VelmoEngineConfigVersion.cmake
        DESTINATION ${package_dir})
