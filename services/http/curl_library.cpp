// curl_library.cpp: dlopen of libcurl and the look-up of the calls the client makes.
#include "services/http/curl_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <type_traits>

#include "engine/log.h"

namespace services::http {

namespace {

// Loads libcurl through the dynamic loader and hands out a table of its functions. A library
// counts as usable only after three steps in order: it opens, every listed symbol resolves, and
// global initialisation succeeds. The outcome is kept per name in a static map, failures included,
// so asking again for a name that failed repeats the reason without another attempt or log line.
struct Opened {
  std::unique_ptr<CurlLibrary> lib;  // null when it failed
  std::string why;
};

bool Bind(void* handle, CurlLibrary& c, std::string* missing) {
  bool ok = true;
  auto bind = [&](auto& fn, const char* symbol) {
    void* p = dlsym(handle, symbol);
    // Only the first absent symbol is reported: with curl_multi_init and curl_slist_append both
    // absent, *missing is "curl_multi_init".
    if (!p && ok) {
      *missing = symbol;
      ok = false;
    }
    // decltype(fn) is a reference type; casting to it would reinterpret the variable p instead of
    // converting its value.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
  };
  bind(c.global_init, "curl_global_init");
  bind(c.easy_init, "curl_easy_init");
  bind(c.easy_cleanup, "curl_easy_cleanup");
  bind(c.easy_setopt, "curl_easy_setopt");
  bind(c.easy_getinfo, "curl_easy_getinfo");
  bind(c.easy_strerror, "curl_easy_strerror");
  bind(c.multi_init, "curl_multi_init");
  bind(c.multi_cleanup, "curl_multi_cleanup");
  bind(c.multi_add_handle, "curl_multi_add_handle");
  bind(c.multi_remove_handle, "curl_multi_remove_handle");
  bind(c.multi_perform, "curl_multi_perform");
  bind(c.multi_info_read, "curl_multi_info_read");
  bind(c.multi_strerror, "curl_multi_strerror");
  bind(c.slist_append, "curl_slist_append");
  bind(c.slist_free_all, "curl_slist_free_all");
  return ok;
}

Opened Open(const std::string& name) {
  Opened o;
  // RTLD_NOW makes unresolved function symbols fail here, not at a later call; RTLD_LOCAL keeps
  // curl's symbols from resolving references in libraries loaded afterwards.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    o.why = e ? e : "cannot be opened";
    return o;
  }
  auto lib = std::make_unique<CurlLibrary>();
  if (std::string missing; !Bind(handle, *lib, &missing)) {
    o.why = name + " has no " + missing;
    return o;  // the handle stays open: closing a TLS stack mid-process is not safe
  }
  if (lib->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    o.why = name + ": curl_global_init failed";
    return o;
  }
  o.lib = std::move(lib);
  return o;
}

}  // namespace

const CurlLibrary* OpenCurl(const std::string& name, std::string* why) {
  static std::map<std::string, Opened> opened;
  auto it = opened.find(name);
  if (it == opened.end()) {
    it = opened.emplace(name, Open(name)).first;
    if (!it->second.lib)
      engine::Debug::LogError("[http] libcurl is not available (" + it->second.why +
                              "); every request fails");
  }
  // Written on each failing call, not just the first; left untouched on success.
  if (!it->second.lib && why) *why = it->second.why;
  return it->second.lib.get();
}

}  // namespace services::http
