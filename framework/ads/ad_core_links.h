// ad_core_links.h: what the ads layer uses of the framework core that the core does not offer
// yet: the build's channel id and the game pause.
#pragma once

#include <string>

namespace corvane::adlinks {

// The build's distribution channel id, sent to the promotion server.
std::string ChannelID();
// Freezes or resumes game time; a second pause keeps the time scale in force before the first.
void SetGamePauseActive(bool pause);

}  // namespace corvane::adlinks
