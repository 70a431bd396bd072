# orvane_add_plugin(<name> <source>...): a plug-in library as the editor loads it: <name>.so,
# built against Orvane::PlgFrk and exporting only what PLGFRK_EXPORT_PLUGIN exports. Copy the
# library into the editor's `plugins` folder to use it. Every symbol must be found at link time:
# the editor refuses a library with a symbol the system cannot resolve, so the author learns it
# here rather than at start-up.
function(orvane_add_plugin name)
    add_library(${name} MODULE ${ARGN})
    target_link_libraries(${name} PRIVATE Orvane::PlgFrk)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
endfunction()
