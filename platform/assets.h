#pragma once
// Where the shipped data lives, and the text resources and configuration files loaded from it.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace hokm {

// $HOKM_ASSETS when set and not empty, else the folder baked in at build time.
std::string AssetDir();

// The text of assets/text/<name>.txt; empty, with one line on stderr, when it cannot be read.
std::string LoadTextResource(std::string_view name);

// The whole file; false when it cannot be read.
bool ReadFileText(const std::string& path, std::string& text);

// A configuration file holding one JSON object; false with "<path>: cannot be read" or
// "<path>: not a JSON object".
bool ReadJsonObjectFile(const std::string& path, nlohmann::json& doc, std::string& error);

// A shipped configuration file given to `parse` (its text; false with an error text); a file that
// cannot be read or parsed gets one line on stderr naming it.
void ReadShippedConfig(
    const std::string& path,
    const std::function<bool(const std::string& text, std::string& error)>& parse);

}  // namespace hokm
