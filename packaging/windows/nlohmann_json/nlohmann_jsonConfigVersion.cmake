# The version of the headers the config above offers.
include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)
