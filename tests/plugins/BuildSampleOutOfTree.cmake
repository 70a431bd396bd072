# Installs the plug-in SDK from this build into a prefix of its own and builds one sample plug-in
# alone against it, as a plug-in author's project does, with -Wall -Wextra -Werror.
#   cmake -DBUILD_DIR=<this build> -DSAMPLE=<sample folder> -DWORK=<scratch folder> -DREADME=<README.md>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<its program> -DCXX=<compiler> [-DLAUNCHER=<ccache>]
#         -P BuildSampleOutOfTree.cmake
function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed:\n${out}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
# The install line of the README's part on writing a plug-in, as an author runs it: it installs
# the SDK and leaves nothing in the build folder (no install manifest).
set(_line "cmake --install build/plgfrk --prefix $HOME/orvane-sdk --component PluginSDK")
file(READ ${README} _readme)
string(FIND "${_readme}" "    ${_line}\n" _at)
if(_at EQUAL -1)
    message(FATAL_ERROR "README.md does not give the SDK's install line: ${_line}")
endif()
file(GLOB _manifests ${BUILD_DIR}/install_manifest*.txt)
if(_manifests)
    file(REMOVE ${_manifests})
endif()
run("Installing the SDK" ${CMAKE_COMMAND} --install ${BUILD_DIR}/plgfrk --prefix ${WORK}/sdk --component PluginSDK)
file(GLOB_RECURSE _manifests ${BUILD_DIR}/install_manifest*.txt)
if(_manifests)
    message(FATAL_ERROR "Installing the SDK wrote into the build folder: ${_manifests}")
endif()
get_filename_component(_name ${SAMPLE} NAME)
# The author's part of the README and the samples come with it: an author has no checkout.
set(_doc share/doc/OrvanePlgFrk)
foreach(_file include/plgfrk/PlgFrk.h include/plgfrk/PlgFrkPlugin.h include/kestrom/kestrom.h lib/libkestrom.so
              lib/cmake/OrvanePlgFrk/OrvanePlgFrkConfig.cmake ${_doc}/PassThroughReference.md
              ${_doc}/WritingAPlugin.md ${_doc}/samples/Hello/Hello.cpp ${_doc}/samples/GroupText/FORMAT.md
              ${_doc}/samples/${_name}/CMakeLists.txt)
    if(NOT EXISTS ${WORK}/sdk/${_file})
        message(FATAL_ERROR "The installed SDK lacks ${_file}")
    endif()
endforeach()
file(READ ${WORK}/sdk/${_doc}/WritingAPlugin.md _authorsPart)
if(NOT _authorsPart MATCHES "^## Writing a plug-in" OR NOT _authorsPart MATCHES "PLGFRK_EXPORT_PLUGIN"
   OR _authorsPart MATCHES "\n## The viewer")
    message(FATAL_ERROR "The installed WritingAPlugin.md is not the README's part on writing a plug-in")
endif()
# The installed copy of the sample is what is built.
set(SAMPLE ${WORK}/sdk/${_doc}/samples/${_name})
set(_launcher)
if(LAUNCHER)
    set(_launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run("Configuring the sample" ${CMAKE_COMMAND} -S ${SAMPLE} -B ${WORK}/build -G ${GENERATOR}
    -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX} ${_launcher} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${WORK}/sdk "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror")
run("Building the sample" ${CMAKE_COMMAND} --build ${WORK}/build)
if(NOT EXISTS ${WORK}/build/${_name}.so)
    message(FATAL_ERROR "The sample built no ${_name}.so")
endif()
