# corvex_module: declares one module of the simulated PC, a file with its own name on the PC's disk.
#
#   corvex_module(<target>
#       FILE <name on the disk>             inkdrv.drv, pagekit.dll, jobdesk.exe
#       KIND library | program | driver
#       SOURCES <sources...>
#       IMPORTS <module targets...>          modules linked statically; the loader loads them first
#       LIBRARIES <static libraries...>       code of this module kept in a static library, so tests can link it
#       RESOURCES <resource sources...>      C++ resource declarations, packed into the module's data block
#       VERSION <a.b.c.d>)
#
# The result is a shared object whose soname is the file name, so that a static import is met by the module of that
# name that the PC's loader has already loaded from the PC's own disk, never by a file of the build tree.
function(corvex_module target)
    cmake_parse_arguments(PARSE_ARGV 1 MOD "" "FILE;KIND;VERSION" "SOURCES;IMPORTS;RESOURCES;LIBRARIES")
    if(NOT MOD_FILE OR NOT MOD_KIND)
        message(FATAL_ERROR "corvex_module(${target}) needs FILE and KIND")
    endif()
    if(NOT MOD_KIND MATCHES "^(library|program|driver)$")
        message(FATAL_ERROR "corvex_module(${target}): KIND must be library, program or driver")
    endif()
    if(NOT MOD_VERSION)
        set(MOD_VERSION 1.0.0.0)
    endif()

    add_library(${target} SHARED ${MOD_SOURCES})
    string(REGEX REPLACE "\\.[^.]*$" "" stem ${MOD_FILE})
    string(REGEX MATCH "\\.[^.]*$" suffix ${MOD_FILE})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${stem}
        SUFFIX ${suffix}
        NO_SONAME OFF
        LIBRARY_OUTPUT_DIRECTORY ${CORVEX_MODULE_DIR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        CORVEX_FILE ${MOD_FILE}
        CORVEX_KIND ${MOD_KIND}
        CORVEX_VERSION ${MOD_VERSION})
    # The soname is the file name itself, without the "lib" prefix or a version suffix.
    target_link_options(${target} PRIVATE "-Wl,-soname,${MOD_FILE}" "-Wl,--no-undefined")
    # A reloaded module must start with fresh data: unique symbols would pin it in memory.
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
    target_link_libraries(${target} PRIVATE corvex_platform ${MOD_IMPORTS} ${MOD_LIBRARIES})
    set_property(TARGET ${target} PROPERTY CORVEX_IMPORTS "${MOD_IMPORTS}")
    set_property(TARGET ${target} PROPERTY CORVEX_RESOURCES "${MOD_RESOURCES}")
    set_property(GLOBAL APPEND PROPERTY CORVEX_MODULES ${target})
endfunction()

# corvex_test: a GoogleTest program of the tests/ tree.
function(corvex_test target)
    cmake_parse_arguments(PARSE_ARGV 1 TST "" "" "SOURCES;LIBRARIES")
    add_executable(${target} ${TST_SOURCES})
    target_link_libraries(${target} PRIVATE ${TST_LIBRARIES} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
