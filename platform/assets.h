#pragma once
// Where the shipped data lives, and the text resources loaded by name.
#include <string>
#include <string_view>

namespace hokm {

// $HOKM_ASSETS when set and not empty, else the folder baked in at build time.
std::string AssetDir();

// The text of assets/text/<name>.txt; empty, with one line on stderr, when it cannot be read.
std::string LoadTextResource(std::string_view name);

}  // namespace hokm
