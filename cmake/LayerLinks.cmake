# One small program per layer, linked with every object of that layer and with the layers below it
# only. A static library's unused objects are otherwise never linked, so without the whole archive
# a call from a lower folder up into a higher one would go unnoticed until some program used it.
function(dustline_layer_link_check layer)
  set(target dustline_links_${layer})
  add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/links/main.cpp)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,dl${layer}>")
endfunction()
foreach(layer platform shell online units battle screens app)
  dustline_layer_link_check(${layer})
endforeach()
