#pragma once

#include <exception>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "server/Cors.h"
#include "server/HttpRequest.h"
#include "server/HttpResponse.h"

// The routes of a server: the first one whose method matches and whose pattern matches the whole
// path answers. Also the answers to refusals, to exceptions, and the log of every answer. It holds
// no socket, so worker threads run it while the connections wait.
class HttpRouter {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
  using ExceptionHandler = std::function<void(const HttpRequest&, HttpResponse&, std::exception_ptr)>;
  using Logger = std::function<void(const HttpRequest&, const HttpResponse&)>;

  void add(std::string method, const std::string& pattern, Handler handler);
  void setErrorHandler(Handler handler) { errorHandler_ = std::move(handler); }
  void setExceptionHandler(ExceptionHandler handler) { exceptionHandler_ = std::move(handler); }
  void setLogger(Logger logger) { logger_ = std::move(logger); }
  // The origins whose pages may call: their preflights are answered, their answers marked.
  void setCors(Cors cors) { cors_ = std::move(cors); }

  // The answer to `req`; with a `refusal` status (the server's own: 400, 413, ...) no route runs.
  HttpResponse answer(HttpRequest& req, int refusal = 0) const;

 private:
  struct Route {
    std::string method;
    std::regex pattern;
    Handler handler;
  };

  void route(HttpRequest& req, HttpResponse& res) const;

  std::vector<Route> routes_;
  Handler errorHandler_;
  ExceptionHandler exceptionHandler_;
  Logger logger_;
  Cors cors_;
};
