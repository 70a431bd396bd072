# The host interface's engine pass-throughs, made by the build from the slot table and the
# engine's function table: the host's overrides and bodies (into orv_plugins) and the rows for
# the table tests. The build stops when the declarations in plgfrk/ no longer match the slot table
# or an engine function disagrees with its row. Included right after orv_plugins is defined.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORVANE_PASSTHROUGH_DIR ${CMAKE_BINARY_DIR}/generated/passthroughs)
file(GLOB _engineTables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kestrom/include/kestrom/api/*.inc)
set(ORVANE_PASSTHROUGH_OUTPUTS ${ORVANE_PASSTHROUGH_DIR}/plugins/PassThroughHostMethods.inc
                               ${ORVANE_PASSTHROUGH_DIR}/plugins/PassThroughHost.cpp
                               ${ORVANE_PASSTHROUGH_DIR}/tests/PassThroughTable.inc)
add_custom_command(
    OUTPUT ${ORVANE_PASSTHROUGH_OUTPUTS}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/plgfrk/GeneratePassThroughs.py
            --slots ${CMAKE_SOURCE_DIR}/plgfrk/PassThroughSlots.txt
            --api ${CMAKE_SOURCE_DIR}/kestrom/include/kestrom/api/all.inc
            --declarations ${CMAKE_SOURCE_DIR}/plgfrk/IZULtoPlgFrkPassThroughs.inc --out ${ORVANE_PASSTHROUGH_DIR}
    # The outputs are rewritten only when they change: touch them so the rule is satisfied.
    COMMAND ${CMAKE_COMMAND} -E touch ${ORVANE_PASSTHROUGH_OUTPUTS}
    DEPENDS ${CMAKE_SOURCE_DIR}/plgfrk/GeneratePassThroughs.py ${CMAKE_SOURCE_DIR}/plgfrk/PassThroughSlots.txt
            ${CMAKE_SOURCE_DIR}/plgfrk/IZULtoPlgFrkPassThroughs.inc ${_engineTables}
    COMMENT "Making the plug-in host's engine pass-throughs"
    VERBATIM)
add_custom_target(orv_passthroughs DEPENDS ${ORVANE_PASSTHROUGH_OUTPUTS})
target_sources(orv_plugins PRIVATE ${ORVANE_PASSTHROUGH_DIR}/plugins/PassThroughHost.cpp)
target_include_directories(orv_plugins PUBLIC ${ORVANE_PASSTHROUGH_DIR})
add_dependencies(orv_plugins orv_passthroughs)
