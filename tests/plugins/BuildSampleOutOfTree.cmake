# Installs the plug-in SDK from this build into a prefix of its own and builds one sample plug-in
# alone against it, as a plug-in author's project does, with -Wall -Wextra -Werror.
#   cmake -DBUILD_DIR=<this build> -DSAMPLE=<sample folder> -DWORK=<scratch folder>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<its program> -DCXX=<compiler> [-DLAUNCHER=<ccache>]
#         -P BuildSampleOutOfTree.cmake
function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed:\n${out}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
run("Installing the SDK" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/sdk --component PluginSDK)
foreach(_file include/plgfrk/PlgFrk.h include/plgfrk/PlgFrkPlugin.h include/kestrom/kestrom.h lib/libkestrom.so
              lib/cmake/OrvanePlgFrk/OrvanePlgFrkConfig.cmake share/doc/OrvanePlgFrk/PassThroughReference.md)
    if(NOT EXISTS ${WORK}/sdk/${_file})
        message(FATAL_ERROR "The installed SDK lacks ${_file}")
    endif()
endforeach()
set(_launcher)
if(LAUNCHER)
    set(_launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run("Configuring the sample" ${CMAKE_COMMAND} -S ${SAMPLE} -B ${WORK}/build -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX} ${_launcher} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${WORK}/sdk "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror")
run("Building the sample" ${CMAKE_COMMAND} --build ${WORK}/build)
get_filename_component(_name ${SAMPLE} NAME)
if(NOT EXISTS ${WORK}/build/${_name}.so)
    message(FATAL_ERROR "The sample built no ${_name}.so")
endif()
