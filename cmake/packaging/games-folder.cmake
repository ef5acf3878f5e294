# Run by CPack on the package's tree before it is packed. Debian keeps the programs of the games
# section in /usr/games (policy 11.11); elsewhere, and for `cmake --install`, they stay in bin/.
# They find their data relative to their own folder, and /usr/games is on Debian's PATH, so the
# move changes nothing else.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/corsavia*")
foreach(program ${programs})
  get_filename_component(bin ${program} DIRECTORY)
  get_filename_component(prefix ${bin} DIRECTORY)
  get_filename_component(name ${program} NAME)
  file(MAKE_DIRECTORY ${prefix}/games)
  file(RENAME ${program} ${prefix}/games/${name})
endforeach()
file(GLOB left "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
if(programs AND NOT left)
  list(GET programs 0 first)
  get_filename_component(bin ${first} DIRECTORY)
  file(REMOVE_RECURSE ${bin})
endif()
