// The messages between the bridge's web-process extension and the window that shows its page.
// Both sides include this header; it names the messages and the layout of their parameters.
//
// Page to window, with a reply expected:
//   kInvokeMessage  (s key, s origin, ay command, b raw, ay arguments)
//     key: this launch's page-command key, handed to the extension at start-up;
//     origin: the serialised security origin of the main frame, read in an isolated world;
//     command: the command text as the page gave it, UTF-8;
//     raw: the arguments are the bytes of an ArrayBuffer or typed array, not JSON text;
//     arguments: JSON text (empty for none), or the raw bytes.
//   Reply: kReplyResolved (ay JSON text with a final NUL) or kReplyRejected (ay text with a final
//   NUL). A call that fails the key check gets no reply at all.
//
// Window to page, no reply:
//   kEventMessage  (t handler, s event)
//     handler: the id that __APPSHELL__.callback() gave the listening function;
//     event: the event object as JSON text.
//   kReleaseMessage  (t handler)
//     no listener names the function registered under handler any more: the page's bridge
//     lets it go.
//
// Start-up: the web context hands the extension kInitKeyFormat, the key alone.
#pragma once

namespace appshell::bridge_protocol {

inline constexpr const char* kInvokeMessage = "appshell-invoke";
inline constexpr const char* kInvokeFormat = "(ssaybay)";
inline constexpr const char* kReplyResolved = "appshell-resolved";
inline constexpr const char* kReplyRejected = "appshell-rejected";
inline constexpr const char* kEventMessage = "appshell-event";
inline constexpr const char* kEventFormat = "(ts)";
inline constexpr const char* kReleaseMessage = "appshell-release";
inline constexpr const char* kReleaseFormat = "(t)";
inline constexpr const char* kInitKeyFormat = "s";
// The folder of the extension, next to the executable; when it is absent, the installed one.
inline constexpr const char* kExtensionFolder = "web-extensions";

}  // namespace appshell::bridge_protocol
