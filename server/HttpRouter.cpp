/*
 * Picks the handler for a request and makes sure an answer always comes out, even when a handler
 * throws. Server refusals and preflights skip the routes.
 */
#include "server/HttpRouter.h"

void HttpRouter::add(std::string method, const std::string& pattern, Handler handler) {
  routes_.push_back({std::move(method), std::regex(pattern), std::move(handler)});
}

HttpResponse HttpRouter::answer(HttpRequest& req, int refusal) const {
  HttpResponse res;
  if (refusal != 0) res.status = refusal;
  else if (req.method == "OPTIONS") cors_.answerPreflight(req, res);
  else route(req, res);
  // Neither the error handler nor the log may take a worker down; the answer stays as it is.
  try {
    if (res.status >= 400 && res.body.empty() && errorHandler_) errorHandler_(req, res);
    if (logger_) logger_(req, res);
  } catch (...) {
  }
  // Comes last so that refusals and errors are marked for browsers too.
  cors_.apply(req, res);
  return res;
}

void HttpRouter::route(HttpRequest& req, HttpResponse& res) const {
  for (const Route& r : routes_) {
    if (r.method != req.method || !std::regex_match(req.path, req.matches, r.pattern)) continue;
    try {
      r.handler(req, res);
    } catch (...) {
      // Drops whatever the handler had half written; this bare 500 is the fallback if the
      // exception handler throws.
      res = HttpResponse{500, "", "", {}};
      try {
        if (exceptionHandler_) exceptionHandler_(req, res, std::current_exception());
      } catch (...) {
      }
    }
    return;
  }
  res.status = 404;
}
