// request_state.cpp: names of the HTTP client's final states, shared by the curl and fetch clients.
#include "services/http/http_client.h"

namespace services::http {

const char* StateName(RequestState s) {
  switch (s) {
    case RequestState::Finished:
      return "Finished";
    case RequestState::Error:
      return "Error";
    case RequestState::Aborted:
      return "Aborted";
    case RequestState::ConnectionTimedOut:
      return "ConnectionTimedOut";
    case RequestState::TimedOut:
      return "TimedOut";
  }
  return "Unknown";
}

}  // namespace services::http
