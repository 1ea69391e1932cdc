#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tpserver {

// A request as the routes see it, whatever front end read it.
struct HttpRequest {
    std::string method;
    std::string target;  // as sent: the path and the query, nothing decoded
    std::string path;    // the path, percent-decoded
    std::string acceptEncoding;
    std::string ifNoneMatch;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // A file's contents instead of `body`: an open descriptor the response takes over.
    int fileFd = -1;
    uint64_t fileSize = 0;

    void content(std::string text, const char* type) {
        body = std::move(text);
        header("Content-Type", type);
    }
    void header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
    }
    // An answer with no body: the error answers.
    void refuse(int code) {
        status = code;
        body.clear();
    }
};

}  // namespace tpserver
