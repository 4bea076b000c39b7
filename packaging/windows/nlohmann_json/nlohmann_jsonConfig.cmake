# Debian's nlohmann-json for the cross build. Its own config would add all of
# /usr/include to the search path, whose C headers are Linux's and would
# shadow the target's: only the library's folder is offered, through a link.
set(pkbrle_json_include ${CMAKE_BINARY_DIR}/nlohmann_json_include)
file(MAKE_DIRECTORY ${pkbrle_json_include})
file(CREATE_LINK /usr/include/nlohmann ${pkbrle_json_include}/nlohmann SYMBOLIC)
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${pkbrle_json_include})
endif()
