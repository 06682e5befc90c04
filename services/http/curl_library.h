// curl_library.h: libcurl opened at run time, so a process maps it and its TLS chain only when
// an HTTP client first has a request to start, not before main.
#pragma once

#include <curl/curl.h>

#include <string>

namespace services::http {

// The calls the client makes, looked up in the opened library.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_strerror) multi_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// The system's libcurl.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

// The library `name` (a file name the dynamic loader resolves, or a path) with
// curl_global_init done; nullptr when it cannot be opened or lacks a call, with *why saying
// so and one error logged for the process. Opened once per name and never closed: the TLS
// libraries behind it keep process-wide state. Main thread only.
const CurlLibrary* OpenCurl(const std::string& name, std::string* why);

}  // namespace services::http
