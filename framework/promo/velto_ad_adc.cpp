// velto_ad_adc.cpp: promotion server requests and how each way a request ends is reported.
#include "framework/promo/velto_ad_adc.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/log.h"
#include "framework/stores.h"
#include "services/http/http_client.h"

namespace corvane {

namespace {

namespace http = services::http;

// The promotion server's host; --promo-base replaces scheme and host together.
constexpr const char* kPromoHost = "promo.veltodev.com";
// Feeds and lists are small; thousands of entries still fit.
constexpr std::size_t kJsonBodyCap = 4u << 20;
// 16 MiB of encoded data. It limits the download, while kTextureMaxPixels limits what the data may
// unpack to.
constexpr std::size_t kTextureBodyCap = 16u << 20;
// 4,194,304 pixels, compared by area and not by side: 4096x1024 is just allowed, 2049x2048 is
// refused.
constexpr std::int64_t kTextureMaxPixels = 2048 * 2048;

// The state behind every request, held per run and not in globals. The client pointer is not
// owned, so whoever sets it must keep the client alive until it is replaced.
struct Settings {
  std::string base = VeltoAdAdc::DefaultPromoBase();
  http::Client* client = nullptr;
};
// Returns a reference so that the same accessor serves reading and setting; ClientSetting works
// the same way.
std::string& PromoBaseSetting() {
  return engine::PerRun<Settings>().base;
}
http::Client*& ClientSetting() {
  return engine::PerRun<Settings>().client;
}

// Looked up anew for each call, so a client set with SetHttpClient applies from the next request
// on.
http::Client& ActiveClient() {
  http::Client* c = ClientSetting();
  return c ? *c : http::DefaultClient();
}

// Lets callers pass an empty onFail; the failure is then only visible in the log.
void Fail(const VeltoAdAdc::FailCallback& onFail, const std::string& message) {
  if (onFail) onFail(message);
}

// The shared reporting of a request that did not finish with a success status; false when
// the result is a finished success the caller has to handle.
bool ReportUnsuccessful(const http::Result& r, const VeltoAdAdc::FailCallback& onFail,
                        const std::string& url) {
  // The response is read only in the Finished case, since the other states have none to rely on.
  // Each case logs first and then calls onFail, with the URL added to the log text only for an
  // HTTP status.
  switch (r.state) {
    case http::RequestState::Finished: {
      if (r.response->IsSuccess()) return false;
      // Reported rather than dropped, so that callers waiting for an answer get one.
      const std::string message = "HTTP status " + std::to_string(r.response->status);
      engine::Debug::LogError(message + " (" + url + ")");
      Fail(onFail, message);
      return true;
    }
    case http::RequestState::Error: {
      std::string message = "Request Finished with Error! ";
      // The error record may be null even in this state, in which case a fixed text stands in for
      // message and trace.
      message += r.error ? r.error->message + "\n" + r.error->trace : "No Exception";
      engine::Debug::LogError(message);
      Fail(onFail, message);
      return true;
    }
    // A warning and not an error, because an abort is something a caller asked for through Abort.
    case http::RequestState::Aborted:
      engine::Debug::LogWarning("Request Aborted!");
      Fail(onFail, "Request Aborted!");
      return true;
    case http::RequestState::ConnectionTimedOut:
      engine::Debug::LogError("Connection Timed Out!");
      Fail(onFail, "Connection Timed Out!");
      return true;
    case http::RequestState::TimedOut:
      engine::Debug::LogError("Processing the request Timed Out!");
      Fail(onFail, "Processing the request Timed Out!");
      return true;
  }
  return true;
}

// Common to JSON and pictures: one timeout value limits both the connecting and the whole request,
// the cache is bypassed so a changed list is seen at once, and cap bounds the body.
http::RequestId Send(const std::string& url, double timeout, std::size_t cap, http::Callback done) {
  return ActiveClient().Get(http::Request{.url = url,
                                          .timeoutSeconds = timeout,
                                          .connectTimeoutSeconds = timeout,
                                          .disableCache = true,
                                          .maxBodyBytes = cap},
                            std::move(done));
}

}  // namespace

// Builds on HTTPReqJson, which rejects failed requests and texts not shaped like an object, and
// then reads the record. onFail is handed to both stages, but only one of them can report for a
// given request.
VeltoAdAdc::RequestId VeltoAdAdc::FetchVeltoAdcInfo(const std::string& packageName,
                                                    const std::string& channelName,
                                                    InfoCallback onSuccess, FailCallback onFail) {
  const std::string url = FeedUrl(packageName, channelName);
  return HTTPReqJson(
      url,
      [url, onSuccess, onFail](const std::string& json) {
        // Stays empty both when the reader throws and when it returns nothing, so the two cases
        // share one message to the caller; only the exception is logged with its reason.
        std::optional<WebAdInfo> info;
        try {
          info = ReadWebAdInfo(json);
        } catch (const std::exception& e) {
          engine::Debug::LogError("[VeltoAdAdc] feed from " + url +
                                  " is not valid JSON: " + e.what());
        }
        if (!info) return Fail(onFail, "not a valid json");
        if (onSuccess) onSuccess(*info);
      },
      onFail);
}

VeltoAdAdc::RequestId VeltoAdAdc::HTTPReqJson(const std::string& uri, JsonCallback onSuccess,
                                              FailCallback onFail) {
  return Send(
      uri, kJsonTimeoutSeconds, kJsonBodyCap,
      [uri, onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const http::Result& r) {
        if (ReportUnsuccessful(r, onFail, uri)) return;
        std::string text = r.response->DataAsText();
        // Finds the last character worth keeping. For {"a":1}; plus a line break it is the brace
        // at index 6, and erasing from 7 leaves {"a":1}. A body of nothing but such characters
        // gives npos and is emptied.
        const size_t keep = text.find_last_not_of("\r\n ;,");
        text.erase(keep == std::string::npos ? 0 : keep + 1);
        // The size test comes first because front and back may not be called on an empty string.
        // This checks the shape only: {x} passes and is left to the caller's parser, while a
        // leading space is refused.
        if (text.size() < 2 || text.front() != '{' || text.back() != '}')
          return Fail(onFail, "not a valid json");
        if (onSuccess) onSuccess(text);
      });
}

VeltoAdAdc::RequestId VeltoAdAdc::FetchTexture(const std::string& url, TextureCallback onSuccess,
                                               FailCallback onFail) {
  return Send(
      url, kTextureTimeoutSeconds, kTextureBodyCap,
      [url, onSuccess = std::move(onSuccess), onFail = std::move(onFail)](const http::Result& r) {
        if (ReportUnsuccessful(r, onFail, url)) return;
        std::string error;
        // Pictures are shown 800 units wide; one far larger is refused on its header's word,
        // before any pixel memory is taken.
        int w = 0, h = 0;
        // When the header gives no size the check is skipped and decoding decides. The 64-bit
        // product matters: 100000x100000 is 10,000,000,000, which would overflow an int.
        if (engine::ReadImageSize(r.response->data, &w, &h) &&
            std::int64_t(w) * h > kTextureMaxPixels) {
          const std::string message =
              "Image too large: " + std::to_string(w) + "x" + std::to_string(h);
          engine::Debug::LogError(message + " (" + url + ")");
          return Fail(onFail, message);
        }
        // Decoding happens inside the callback, so its cost falls on the main thread in the frame
        // the picture arrives. A failure shows as a size of zero, with the reason in error.
        auto texture =
            std::make_shared<engine::ImageData>(engine::DecodeImage(r.response->data, &error));
        // An undecodable picture would be a texture of width 0, which no one can lay out.
        if (texture->width <= 0 || texture->height <= 0) {
          const std::string message = "Image could not be decoded: " + error;
          engine::Debug::LogError(message + " (" + url + ")");
          return Fail(onFail, message);
        }
        if (onSuccess) onSuccess(std::move(texture));
      });
}

// Asks the client that is active now, so it must still be the one the request was started on.
bool VeltoAdAdc::Abort(RequestId id) {
  return ActiveClient().Abort(id);
}

// The path starts with a slash, which relies on PromoBase never ending in one; SetPromoBase sees
// to that.
std::string VeltoAdAdc::FeedUrl(const std::string& packageName, const std::string& channelName) {
  return PromoBase() + "/ads/?p=" + PlatformWord() + "&b=" + packageName +
         "&f=json&c=" + channelName;
}

std::string VeltoAdAdc::PlatformWord() {
  return engine::Application::platform() == engine::RuntimePlatform::IPhone ? "ios" : "android";
}

void VeltoAdAdc::SetPromoBase(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();  // paths start with '/'
  // A base made only of slashes has been stripped to nothing by now and so restores the default,
  // just as an empty text does.
  PromoBaseSetting() = base.empty() ? DefaultPromoBase() : std::move(base);
}

// Refers to the live setting and not to a copy, so the text changes with the next SetPromoBase.
const std::string& VeltoAdAdc::PromoBase() {
  return PromoBaseSetting();
}

std::string VeltoAdAdc::DefaultPromoBase() {
  return std::string("https://") + kPromoHost;
}

void VeltoAdAdc::SetHttpClient(services::http::Client* client) {
  ClientSetting() = client;
}

}  // namespace corvane

// Creates the settings record for one run, starting with the default base and no client of its
// own. It is defined here because Settings sits in this file's unnamed namespace and cannot be
// named elsewhere.
void corvane::stores::PromoSettings(engine::Context& c) {
  c.Make<corvane::Settings>();
}
