# Data files: every text form under assets/data/ ("NAME.arc.txt") is packed by the data tool into
# the game's "assets/data/NAME.arc", keeping the folders below assets/data/.
file(GLOB_RECURSE _arc_texts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/*.arc.txt)
# Each subsystem keeps its own tunables in assets/data/globals/*.txt (same text form); they are
# packed into GlobalData.arc after the main file, in name order, so a later one may override.
file(GLOB _global_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/globals/*.txt)
list(SORT _global_parts)
foreach(_text ${_arc_texts})
    set(_extra_inputs)
    if(_text MATCHES "/data/GlobalData\\.arc\\.txt$")
        set(_extra_inputs ${_global_parts})
    endif()
    file(RELATIVE_PATH _relative ${CMAKE_CURRENT_SOURCE_DIR}/data ${_text})
    string(REGEX REPLACE "\\.txt$" "" _relative ${_relative})
    set(_output ${FERNWICK_GAME_ASSETS}/data/${_relative})
    get_filename_component(_output_dir ${_output} DIRECTORY)
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
        COMMAND $<TARGET_FILE:fernwick-arc> pack ${_text} ${_extra_inputs} ${_output}
        DEPENDS ${_text} ${_extra_inputs} fernwick-arc
        COMMENT "Packing data/${_relative}"
        VERBATIM)
    list(APPEND FERNWICK_ASSET_OUTPUTS ${_output})
endforeach()
