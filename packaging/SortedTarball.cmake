# Run by CPack once it has made the tarball: the same files again, packed in
# the order of their names with root as owner, since CPack packs them in the
# order the file system lists them, which differs from one folder to another.
foreach(Package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT Package MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  set(Unpacked ${CPACK_TOPLEVEL_DIRECTORY}/sorted)
  file(REMOVE_RECURSE ${Unpacked})
  file(MAKE_DIRECTORY ${Unpacked})
  execute_process(COMMAND tar -xpzf ${Package} -C ${Unpacked} COMMAND_ERROR_IS_FATAL ANY)
  set(Times)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(Times --mtime=@$ENV{SOURCE_DATE_EPOCH})
  endif()
  file(GLOB Tops RELATIVE ${Unpacked} ${Unpacked}/*)
  list(SORT Tops)
  execute_process(
    COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu ${Times} -C ${Unpacked}
            -cf - ${Tops}
    COMMAND gzip -9n
    OUTPUT_FILE ${Package}.sorted COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${Package}.sorted ${Package})
  file(REMOVE_RECURSE ${Unpacked})
endforeach()
