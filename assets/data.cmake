# Data files: every text form under assets/data/ ("NAME.arc.txt") is packed by the data tool into
# the game's "assets/data/NAME.arc", keeping the folders below assets/data/.
file(GLOB_RECURSE _arc_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*.arc.txt)
foreach(_text ${_arc_texts})
    file(RELATIVE_PATH _relative ${CMAKE_CURRENT_SOURCE_DIR}/data ${_text})
    string(REGEX REPLACE "\\.txt$" "" _relative ${_relative})
    set(_output ${FERNWICK_GAME_ASSETS}/data/${_relative})
    get_filename_component(_output_dir ${_output} DIRECTORY)
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
        COMMAND $<TARGET_FILE:fernwick-arc> pack ${_text} ${_output}
        DEPENDS ${_text} fernwick-arc
        COMMENT "Packing data/${_relative}"
        VERBATIM)
    list(APPEND FERNWICK_ASSET_OUTPUTS ${_output})
endforeach()
