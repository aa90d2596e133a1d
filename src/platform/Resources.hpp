// Text and asset files found by name under the asset roots: the generated root
// of the build first, then the source root. Roots are found next to the
// executable (assets/ or ../share/gemfall/assets) and can be overridden with
// GEMFALL_ASSETS (a list separated by ':') or setRoots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gf::Resources {

void setRoots(std::vector<std::string> roots);
const std::vector<std::string>& roots();
// Forgets the roots: the next use finds them again (environment, executable).
void resetRoots();
// Grows whenever the roots change, so what was loaded from the old roots
// (clips, sprite sizes) is loaded again from the new ones.
std::uint64_t generation();
// The text of "name", "name.txt" or "name.xml" in the first root that has one.
std::optional<std::string> loadText(const std::string& name);
// Path of the first existing file "<root>/<relative>", or empty.
std::string findFile(const std::string& relative);
// Every file under "<root>/<dir>" of every root with the given extension,
// relative names without the extension, first root wins.
std::vector<std::string> list(const std::string& dir, const std::string& ext);

}  // namespace gf::Resources
