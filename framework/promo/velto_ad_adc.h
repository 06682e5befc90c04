// velto_ad_adc.h: requests to the promotion server: the feed, any JSON object, pictures.
#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/image.h"
#include "framework/promo/web_ad_info.h"
#include "services/http/http_client.h"

namespace corvane {

// All operations return at once and report through their callbacks, which run on the main
// thread from the HTTP client's per-frame poll. Every failure reaches onFail with a text.
// The returned id lets a caller abort the request (it then fails with "Request Aborted!").
class VeltoAdAdc {
 public:
  using RequestId = services::http::RequestId;
  using FailCallback = std::function<void(const std::string& message)>;
  using JsonCallback = std::function<void(const std::string& json)>;
  using InfoCallback = std::function<void(const WebAdInfo& info)>;
  using TextureCallback = std::function<void(engine::Texture2D texture)>;

  static constexpr double kJsonTimeoutSeconds = 2;
  static constexpr double kTextureTimeoutSeconds = 10;

  // The feed record for this app on the running platform and the given channel.
  static RequestId FetchVeltoAdcInfo(const std::string& packageName, const std::string& channelName,
                                     InfoCallback onSuccess, FailCallback onFail);
  // A body that, after trailing "\r\n ;," are cut, starts with '{' and ends with '}'.
  static RequestId HTTPReqJson(const std::string& uri, JsonCallback onSuccess, FailCallback onFail);
  // A picture decoded into a new texture; parent is handed back unchanged.
  template <class Parent>
  static RequestId HTTPFetchTexture(
      Parent parent, const std::string& url,
      std::type_identity_t<std::function<void(Parent, engine::Texture2D)>> onSuccess,
      FailCallback onFail) {
    return FetchTexture(
        url,
        [parent = std::move(parent), cb = std::move(onSuccess)](engine::Texture2D tex) mutable {
          if (cb) cb(parent, std::move(tex));
        },
        std::move(onFail));
  }
  static RequestId FetchTexture(const std::string& url, TextureCallback onSuccess,
                                FailCallback onFail);

  // Ends a request started here; its onFail gets "Request Aborted!" at the next poll.
  static bool Abort(RequestId id);

  // "/ads/?p={0}&b={1}&f=json&c={2}" on the promotion server; values inserted unescaped.
  static std::string FeedUrl(const std::string& packageName, const std::string& channelName);
  // "ios" on iPhone, "android" everywhere else.
  static std::string PlatformWord();

  // Scheme and host of the promotion server, e.g. "https://promo.veltodev.com" (the default)
  // or "http://127.0.0.1:8080" from --promo-base. An empty text restores the default.
  static void SetPromoBase(std::string base);
  static const std::string& PromoBase();
  static std::string DefaultPromoBase();

  // The client requests go through; nullptr restores services::http::DefaultClient().
  static void SetHttpClient(services::http::Client* client);
};

}  // namespace corvane
