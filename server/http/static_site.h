#pragma once

#include <string>

#include "http/http_types.h"

namespace tpserver {

// Answers `req` with a file of the site in `root`: its content type, the precompressed ".br" or
// ".gz" file beside it when the browser accepts that encoding, and validators so that a browser
// asks again cheaply (the file names carry no content hash, so nothing is cached unchecked).
// False when the path names no file of the site (a hidden name, "..", or nothing there).
bool serveSiteFile(const std::string& root, const HttpRequest& req, HttpResponse& res);

// The content type of a file name by its extension.
const char* contentTypeOf(const std::string& name);

}  // namespace tpserver
