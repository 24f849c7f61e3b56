# corvex_module: declares one module of the simulated PC, a file with its own name on the PC's disk.
#
#   corvex_module(<target>
#       FILE <name on the disk>             inkdrv.drv, pagekit.dll, jobdesk.exe
#       KIND library | program | driver
#       SOURCES <sources...>
#       IMPORTS <module targets...>          modules linked statically; the loader loads them first
#       LIBRARIES <static libraries...>       code of this module kept in a static library, so tests can link it
#       RESOURCES <resource sources...>      C++ resource declarations, packed into the module's data block
#       VERSION <a.b.c.d>
#       BITS 16 | 32)                         32: a module of the 32-bit side, loaded into the 32-bit list
#
# The linked shared object's soname is the file name, so that a static import is met by the module of that name that
# the PC's loader has already loaded from the PC's own disk, never by a file of the build tree. The module packer then
# writes the module file, ${CORVEX_MODULE_DIR}/<FILE>: the shared object followed by its data block. The resource
# sources are built into a small program, <target>_resources, that writes the declared resources for the packer.
function(corvex_module target)
    cmake_parse_arguments(PARSE_ARGV 1 MOD "" "FILE;KIND;VERSION;BITS" "SOURCES;IMPORTS;RESOURCES;LIBRARIES")
    if(NOT MOD_FILE OR NOT MOD_KIND)
        message(FATAL_ERROR "corvex_module(${target}) needs FILE and KIND")
    endif()
    if(NOT MOD_KIND MATCHES "^(library|program|driver)$")
        message(FATAL_ERROR "corvex_module(${target}): KIND must be library, program or driver")
    endif()
    if(NOT MOD_VERSION)
        set(MOD_VERSION 1.0.0.0)
    endif()
    if(NOT MOD_BITS)
        set(MOD_BITS 16)
    endif()

    add_library(${target} SHARED ${MOD_SOURCES})
    string(REGEX REPLACE "\\.[^.]*$" "" stem ${MOD_FILE})
    string(REGEX MATCH "\\.[^.]*$" suffix ${MOD_FILE})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${stem}
        SUFFIX ${suffix}
        NO_SONAME OFF
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/linked
        SKIP_BUILD_RPATH ON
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

    set(pack_arguments --code $<TARGET_FILE:${target}> --file ${MOD_FILE} --kind ${MOD_KIND} --version ${MOD_VERSION}
        --bits ${MOD_BITS})
    foreach(import ${MOD_IMPORTS})
        list(APPEND pack_arguments --import $<TARGET_PROPERTY:${import},CORVEX_FILE>)
    endforeach()
    set(pack_depends ${target} corvex_modpack)
    if(MOD_RESOURCES)
        add_executable(${target}_resources ${MOD_RESOURCES})
        target_link_libraries(${target}_resources PRIVATE corvex_resource_program)
        target_compile_definitions(${target}_resources PRIVATE CORVEX_RESOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
        set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.resources)
        add_custom_command(OUTPUT ${resources}
            COMMAND ${target}_resources ${resources}
            DEPENDS ${target}_resources
            COMMENT "Writing the resources of ${MOD_FILE}")
        list(APPEND pack_arguments --resources ${resources})
        list(APPEND pack_depends ${resources})
    endif()
    set(packed ${CORVEX_MODULE_DIR}/${MOD_FILE})
    add_custom_command(OUTPUT ${packed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVEX_MODULE_DIR}
        COMMAND corvex_modpack ${pack_arguments} --out ${packed}
        DEPENDS ${pack_depends}
        COMMENT "Packing ${MOD_FILE}")
    add_custom_target(${target}_packed ALL DEPENDS ${packed})
    set_property(TARGET ${target} PROPERTY CORVEX_PACKED_FILE ${packed})
endfunction()

# corvex_test: a GoogleTest program of the tests/ tree; each of its tests may take TIMEOUT seconds (default 300).
function(corvex_test target)
    cmake_parse_arguments(PARSE_ARGV 1 TST "" "TIMEOUT" "SOURCES;LIBRARIES")
    if(NOT TST_TIMEOUT)
        set(TST_TIMEOUT 300)
    endif()
    add_executable(${target} ${TST_SOURCES})
    target_link_libraries(${target} PRIVATE ${TST_LIBRARIES} GTest::gtest GTest::gtest_main)
    # Each build tree's tests keep their temporary files apart, so two builds can test at once.
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${TST_TIMEOUT} ENVIRONMENT "TEST_TMPDIR=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# corvex_add_subfolders: adds every subfolder of the current folder that has a CMakeLists.txt, in name order, so that
# a new folder needs no line in its parent.
macro(corvex_add_subfolders)
    file(GLOB _corvex_entries RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT _corvex_entries)
    foreach(_corvex_entry ${_corvex_entries})
        get_filename_component(_corvex_folder ${_corvex_entry} DIRECTORY)
        add_subdirectory(${_corvex_folder})
    endforeach()
endmacro()

# corvex_compress_files: compresses files into a disk folder under their compressed names ("INKDRV.DR_").
#
#   corvex_compress_files(<target> DESTINATION <folder> FILES <files...> [DEPENDS <targets...>])
function(corvex_compress_files target)
    cmake_parse_arguments(PARSE_ARGV 1 CMP "" "DESTINATION" "FILES;DEPENDS")
    set(outputs)
    foreach(file ${CMP_FILES})
        get_filename_component(name ${file} NAME)
        string(TOUPPER ${name} name)
        if(name MATCHES "\\.[^.][^.][^.]$")
            string(REGEX REPLACE ".$" "_" packed ${name})
        elseif(name MATCHES "\\.")
            set(packed "${name}_")
        else()
            set(packed "${name}._")
        endif()
        list(APPEND outputs ${CMP_DESTINATION}/${packed})
    endforeach()
    add_custom_command(OUTPUT ${outputs}
        COMMAND corvex_szdd ${CMP_DESTINATION} ${CMP_FILES}
        DEPENDS corvex_szdd ${CMP_FILES} ${CMP_DEPENDS}
        COMMENT "Compressing the files of ${CMP_DESTINATION}")
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
