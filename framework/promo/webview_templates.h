// webview_templates.h: the promotion panel's UI templates (portrait, landscape, one entry).
#pragma once

namespace corvane {

// Registers "CVWebview/WebviewPanel_portrait", "CVWebview/WebviewPanel_landscape" and the
// entry template "CVWebview/WebviewItem" with the engine's resources; safe to call again.
void RegisterWebviewTemplates();

constexpr const char* kWebviewItemTemplate = "CVWebview/WebviewItem";

}  // namespace corvane
