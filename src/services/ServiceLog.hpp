// Log lines of the service glue. Answers of outside services are written as
// they come, so secrets in them (access tokens) are masked first.
#pragma once

#include <string>

namespace ServiceLog {

// Writes the line (stderr and the log file) with secrets masked.
void line(const std::string& text);
// The text with every access token masked: the current social-network token
// wherever it appears, and the value of any "access_token" field or parameter.
std::string redact(const std::string& text);
// 48 dashes, the separator of the achievement listing.
const std::string& separator();

}  // namespace ServiceLog
