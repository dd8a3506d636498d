# Compiles a module's resource script (resources/*.rc) into the module. rcgen lists the headers
# and images the script reads, so a changed picture rebuilds the module. Further scripts (given
# with their full paths, e.g. ones made at build time) join the same table.
function(lumeno_resources target script)
  get_filename_component(name ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_resources.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND rcgen ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${out} ${out}.d ${ARGN}
    DEPENDS rcgen ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${ARGN}
    DEPFILE ${out}.d
    COMMENT "Compiling resources of ${target}")
  target_sources(${target} PRIVATE ${out})
endfunction()
