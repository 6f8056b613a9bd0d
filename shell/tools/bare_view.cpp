// vorlane-bare-view PAGE [--trace]: the floor of the desktop app's start, for the start-up
// benchmark. A bare GTK 3 window of the app's size with one WebKitGTK web view that shows the HTML
// file PAGE (tests/e2e/pages/bare-webgl2.html: a WebGL 2 context cleared once in the splash's
// background colour, which the same watcher, vorlane-x11-watch, waits for). PAGE is read before
// the toolkit starts and answered from memory through a custom URI scheme registered as the app
// registers its own (secure, CORS-enabled), so the floor pays what a scheme answer costs and none
// of the app's own work: no context, no asset set, no engine. The window is titled
// "vorlane-bare-view". With --trace it prints, once the page has marked its first frame,
// "<ms> page <json>" ({"origin": performance.timeOrigin, "marks": [[name, ms], ...]}, wall-clock
// ms since the epoch), as vorlane-startup-trace does. Closing the window ends it.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "page_timeline.h"

namespace {

constexpr const char* kScheme = "vorlane-bare";
constexpr const char* kPageUri = "vorlane-bare://localhost/index.html";
constexpr const char* kTitle = "vorlane-bare-view";

using vorlane::epoch_ms;

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const std::string& page = *static_cast<const std::string*>(data);
  GBytes* bytes = g_bytes_new_static(page.data(), page.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(reply, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void probe(WebKitWebView* view);

void on_probed(GObject* view, GAsyncResult* result, gpointer) {
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    std::printf("%.1f page %s\n", epoch_ms(), text);
    std::fflush(stdout);
    g_free(text);
  } else {
    g_timeout_add(10, [](gpointer view) {
      probe(WEBKIT_WEB_VIEW(view));
      return G_SOURCE_REMOVE;
    }, view);
  }
  if (value != nullptr) g_object_unref(value);
}

void probe(WebKitWebView* view) {
  static const std::string script = vorlane::page_timeline_probe("bare:first-frame");
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, on_probed, nullptr);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) probe(view);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vorlane-bare-view PAGE.html [--trace]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file || page.empty()) {
    std::fprintf(stderr, "vorlane-bare-view: cannot read %s\n", argv[1]);
    return 2;
  }
  const bool trace = argc > 2 && std::string_view(argv[2]) == "--trace";
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "vorlane-bare-view: cannot open the display\n");
    return 2;
  }
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kScheme, on_scheme_request, const_cast<std::string*>(&page), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), kTitle);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  if (trace) g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, kPageUri);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));
  gtk_main();
  return 0;
}
