// The settings of the outside services: every id, address and link the ad,
// game-service, social and native-service glue needs, and the switches that
// tell the stand-in clients to fail. They come from one committed file,
// assets/services.json; a services.json in the data directory is merged over
// it (RFC 7386 merge patch), and GEMFALL_SERVICES_FAIL overrides the failure
// switches ("admob.interstitial,games.signIn", "all", "-name" turns one off).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace gf::ServiceSettings {

// The merged settings document (loaded on first use).
const nlohmann::json& document();
// Values by dotted path ("admob.appIdAndroid"); the default when the path is
// missing or holds another type.
std::string text(std::string_view path, std::string_view def = "");
bool flag(std::string_view path, bool def = false);
double number(std::string_view path, double def = 0);
// The node at a dotted path, or null.
const nlohmann::json* node(std::string_view path);

// True when the stand-in operation `name` is told to fail: the settings'
// "standIn.fail" table, then the environment variable, then overrides made
// with setFailure (scripts and tools).
bool fails(std::string_view name);
void setFailure(const std::string& name, bool on);
// Every failure switch the settings file names, sorted.
std::vector<std::string> failureNames();

// Reads the files and the environment again (after the data directory or the
// environment changed) and forgets overrides made with setFailure.
void reload();

}  // namespace gf::ServiceSettings
