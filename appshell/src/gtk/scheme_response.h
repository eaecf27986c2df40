// Answering a request of one of the shell's URI schemes.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace appshell::backend {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Finishes the request with exactly these status, content type, headers and body.
void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           std::string_view content_type, const HeaderList& headers,
                           std::string body);
// Finishes the request as failed; the page sees a network error.
void fail_scheme_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message);

}  // namespace appshell::backend
