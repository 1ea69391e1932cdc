#pragma once

#include <string>

#include "storage/storage.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tpserver {

// The server's paths, one function each: the five the game requests, the JSON views for tools
// and the flag pictures the pages show. A request whose command does not decode, decipher or
// parse gets 400 with an empty body; a storage fault that leaves nothing to answer gets 503.
class Routes {
  public:
    Routes(Storage& storage, std::string key) : storage_(storage), key_(std::move(key)) {}
    void install(httplib::Server& server);

  private:
    void join(const httplib::Request& req, httplib::Response& res);
    void getID(const httplib::Request& req, httplib::Response& res);
    void communication(const httplib::Request& req, httplib::Response& res);
    void startView(const httplib::Request& req, httplib::Response& res);
    void rankView(const httplib::Request& req, httplib::Response& res);
    void apiRanking(const httplib::Request& req, httplib::Response& res);
    void apiUnlimited(const httplib::Request& req, httplib::Response& res);
    void flag(const httplib::Request& req, httplib::Response& res);

    Storage& storage_;
    std::string key_;
};

}  // namespace tpserver
