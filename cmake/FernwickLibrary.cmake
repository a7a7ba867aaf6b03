# One object library per engine folder, made of every source file in it (subfolders included),
# so a new file joins its library without touching this file. Object libraries keep every
# object at link time: classes register themselves from their own files, which nothing else
# may reference.
function(fernwick_folder_library folder)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
    if(NOT _sources)
        # A folder whose subsystem is not written yet still gives its library.
        set(_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(fernwick_${folder} OBJECT ${_sources})
    target_link_libraries(fernwick_${folder} PUBLIC fernwick_options PRIVATE fernwick_warnings)
    target_link_libraries(fernwick_${folder} PUBLIC SDL2::SDL2 GLEW::GLEW OpenGL::GL)
endfunction()

# Test executables: one per folder under tests/, of every source in it.
function(fernwick_test_folder name)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
    if(NOT _sources)
        return()
    endif()
    add_executable(test_${name} ${_sources})
    target_link_libraries(test_${name} PRIVATE fernwick_engine fernwick_testkit fernwick_warnings GTest::gtest)
    # Tests that load assets read them from the built game directory.
    add_dependencies(test_${name} fernwick_assets)
    gtest_discover_tests(test_${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
endfunction()
