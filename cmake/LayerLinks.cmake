# One small program per layer, linked with every object of that layer and with the layers below it
# only. A static library's unused objects are otherwise never linked, so without the whole archive
# a call from a lower folder up into a higher one would go unnoticed until some program used it.
# The engine's rooms are checked the same way, each with the rooms below it only
# (dustline_links_platform_core, ..._store, and so on up to ..._host).
function(dustline_layer_link_check name library)
  set(target dustline_links_${name})
  add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/links/main.cpp)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
foreach(room ${DUSTLINE_ROOMS})
  dustline_layer_link_check(platform_${room} dlplatform_${room})
endforeach()
foreach(layer shell online units battle screens app)
  dustline_layer_link_check(${layer} dl${layer})
endforeach()
