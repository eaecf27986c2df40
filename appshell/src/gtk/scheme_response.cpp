#include "scheme_response.h"

#include <libsoup/soup.h>

#include "gobject_ptr.h"

namespace appshell::backend {

void finish_scheme_request(WebKitURISchemeRequest* request, int status,
                           std::string_view content_type, const HeaderList& headers,
                           std::string body) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);  // the stream holds its own reference
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  if (!content_type.empty())
    webkit_uri_scheme_response_set_content_type(response.get(), std::string(content_type).c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The content type set above decides how the engine reads the body; pages only see it in
  // the response's headers when it is one of them.
  if (!content_type.empty())
    soup_message_headers_append(soup_headers, "Content-Type", std::string(content_type).c_str());
  for (const auto& [name, value] : headers)
    soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);  // takes them over
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void fail_scheme_request(WebKitURISchemeRequest* request, GIOErrorEnum code, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

}  // namespace appshell::backend
