// GTK 3 + WebKitGTK 4.1 host.
//
//   GtkWindow "main" (content = the web view, 1280 x 720)
//     WebKitWebView  -> vorlane://localhost/index.html
//       URI scheme "vorlane" (secure, CORS-enabled) -> RequestHandler -> embedded asset set
//
// Scenes: vorlane://localhost/scenes/... is answered by the scene store of
// $XDG_DATA_HOME/vorlane/scenes through the same routes as the dev server's (scene_routes.h):
// the page saves with a PUT that carries the token it read from /scenes/token, and the request
// must come from this window's web view, showing a page of the app's origin (WebKit sends no
// Origin header to a custom scheme; the view's page stands for it). The scheme's requests
// carry method, headers and body, and only pages of this scheme reach it, which a script message
// handler would not tell apart (any frame of the view may post to one).
//
// The page gets no other native operations: no script message handler is registered. Navigation away
// from the app origin and new windows are refused. Dropped files are taken by the window (the
// web view's own drop target, which would open the file in place of the page, is removed) and
// ignored: the app opens no files. Zoom stays at 1 whatever keys or wheel the user tries.
// Closing the window asks the page first, and waits for the user's answer when the studio has
// unsaved edits (close_guard.h).
// When the page's web process ends (crash, out of memory) the page is reloaded, so the app starts
// again from its menu, and the title says so for a while; after three endings within a minute it
// is not reloaded again and the window shows a message page (web_process_crashes.h decides).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "close_guard.h"
#include "navigation_policy.h"
#include "request_handler.h"
#include "scene_routes.h"
#include "scene_store.h"
#include "shared_bodies.h"
#include "web_process_crashes.h"
#include "webview_host.h"

namespace vorlane {
namespace {

struct Host {
  AppContext context;
  RequestHandler handler;
  WindowConfig window_config;
  const HostTrace* trace = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebProcessCrashes crashes;
  guint title_restore = 0;  ///< pending timer that takes the reload note off the title
  std::unique_ptr<SceneStore> scene_store;    ///< none without a data folder
  std::unique_ptr<SceneRoutes> scene_routes;  ///< over scene_store, or with no store
  /// The asset set's decompressed contents, made by a thread of their own while the toolkit and the
  /// web process start, so that no answer waits for a decompression on the UI thread.
  std::unique_ptr<SharedBodies> bodies;
};

// How long the title says that the page was restarted.
constexpr guint kReloadNoteSeconds = 20;

void trace_step(const Host& host, std::string_view step) {
  if (host.trace != nullptr && host.trace->step) host.trace->step(step);
}

double monotonic_ms() { return static_cast<double>(g_get_monotonic_time()) / 1000.0; }

Response plain_reply(int status, std::string text) {
  Response response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
  response.body = std::move(text);
  return response;
}

std::string header_value(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers != nullptr ? soup_message_headers_get_one(headers, name) : nullptr;
  return value != nullptr ? value : "";
}

/// The body of a request, at most `limit` + 1 bytes (so that a larger one shows); nothing when it
/// cannot be read.
std::optional<std::string> request_body(WebKitURISchemeRequest* request, std::size_t limit) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);  // transfer full
  if (stream == nullptr) return std::string();
  std::string body;
  char buffer[65536];
  bool failed = false;
  while (body.size() <= limit) {
    gsize read = 0;
    if (!g_input_stream_read_all(stream, buffer, sizeof buffer, &read, nullptr, nullptr)) {
      failed = true;
      break;
    }
    body.append(buffer, read);
    if (read < sizeof buffer) break;
  }
  g_object_unref(stream);
  if (failed) return std::nullopt;
  return body;
}

/// The scene routes' answer when `uri` is one of their paths.
std::optional<Response> answer_scenes(const Host& host, WebKitURISchemeRequest* request, std::string_view uri) {
  std::string path = "/";
  path += request_path(uri, kAppOrigin);
  if (!is_scene_path(path)) return std::nullopt;
  if (!host.scene_store) return plain_reply(404, "scene store: no data folder (neither XDG_DATA_HOME nor HOME is set)\n");
  // Saves come from this window's page only.
  if (webkit_uri_scheme_request_get_web_view(request) != host.view) {
    return plain_reply(403, "scene store: the request is not from the app's window\n");
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  // WebKit passes a custom scheme's requests without an Origin header; the origin is then the one
  // of the page the view shows, which the navigation policy keeps to the app's own.
  std::string origin = header_value(headers, "Origin");
  const char* page = webkit_web_view_get_uri(host.view);
  if (origin.empty() && page != nullptr && is_app_uri(page, kAppOrigin)) origin = kAppOrigin;
  const std::string token = header_value(headers, kSceneTokenHeader);
  const std::string site = header_value(headers, "Sec-Fetch-Site");
  // The scheme's own authority, as a server's Host: "localhost" of vorlane://localhost/...
  std::string_view authority = uri.substr(std::min(uri.size(), std::string_view(kAppOrigin).find("://") + 3));
  authority = authority.substr(0, authority.find_first_of("/?#"));
  std::string body;
  const std::string_view verb = method != nullptr ? method : "GET";
  if (verb == "PUT") {
    std::optional<std::string> read = request_body(request, kMaxSceneBytes);
    if (!read) return plain_reply(400, "scene write: the request's body could not be read\n");
    body = std::move(*read);
  }
  return host.scene_routes->answer({verb, path, authority, origin, token, site, body});
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  const Host& host = *static_cast<Host*>(data);
  const char* given = webkit_uri_scheme_request_get_uri(request);
  const char* uri = given != nullptr ? given : "";
  const double started = monotonic_ms();
  // Decompressed: WebKit hands a custom scheme's body to the page as it is, with no decoding of a
  // Content-Encoding, so the stored Brotli stream cannot be passed on here.
  std::optional<Response> scenes = answer_scenes(host, request, uri);
  const std::string* shared = nullptr;
  Response response;
  if (scenes) {
    response = std::move(*scenes);
  } else {
    ResolvedResponse resolved = host.handler.resolve(uri);
    response = std::move(resolved.head);
    if (resolved.entry != nullptr) {
      shared = host.bodies->get(*resolved.entry);
      if (shared == nullptr) response = host.handler.handle(uri);  // says it is damaged
    }
  }

  // The stream reads the body after this returns: an asset's shared content lives as long as the
  // host; any other body's string is handed to GBytes.
  GBytes* bytes = nullptr;
  if (shared != nullptr) {
    bytes = g_bytes_new_static(shared->data(), shared->size());
  } else {
    auto* body = new std::string(std::move(response.body));
    bytes = g_bytes_new_with_free_func(body->data(), body->size(),
                                       [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* reply =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(reply, static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(reply, headers);  // takes ownership
  std::string type(response.header("Content-Type"));
  webkit_uri_scheme_response_set_content_type(reply, type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, reply);
  g_object_unref(reply);
  g_object_unref(stream);
  g_bytes_unref(bytes);
  if (host.trace != nullptr && host.trace->scheme_answer) {
    host.trace->scheme_answer(uri, monotonic_ms() - started);
  }
}

// Measuring only: the page's load events, then the probe script until it answers a string.
void on_page_probed(GObject* view, GAsyncResult* result, gpointer data) {
  auto* host = static_cast<Host*>(data);
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    if (host->trace->page_result) host->trace->page_result(text);
    g_free(text);
  } else {
    g_timeout_add(10, [](gpointer data) {
      auto* host = static_cast<Host*>(data);
      const std::string& probe = host->trace->page_probe;
      webkit_web_view_evaluate_javascript(host->view, probe.c_str(), static_cast<gssize>(probe.size()), nullptr,
                                          nullptr, nullptr, on_page_probed, host);
      return G_SOURCE_REMOVE;
    }, host);
  }
  if (value != nullptr) g_object_unref(value);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) trace_step(*host, "committed");
  if (event != WEBKIT_LOAD_FINISHED) return;
  trace_step(*host, "loaded");
  const std::string& probe = host->trace->page_probe;
  if (!probe.empty()) {
    webkit_web_view_evaluate_javascript(view, probe.c_str(), static_cast<gssize>(probe.size()), nullptr, nullptr,
                                        nullptr, on_page_probed, host);
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);  // the app has exactly one window
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && is_app_uri(uri, kAppOrigin)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void keep_zoom_at_one(WebKitWebView* view) {
  if (webkit_web_view_get_zoom_level(view) != 1.0) webkit_web_view_set_zoom_level(view, 1.0);
}

void on_zoom_changed(GObject* view, GParamSpec*, gpointer) {
  keep_zoom_at_one(WEBKIT_WEB_VIEW(view));
}

// Ctrl + plus / minus / 0 and Ctrl + wheel are the zoom gestures. They still reach the page (it
// may use them); only the zoom level is held at 1.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer data) {
  if ((event->state & GDK_CONTROL_MASK) != 0) {
    switch (event->keyval) {
      case GDK_KEY_plus: case GDK_KEY_equal: case GDK_KEY_minus: case GDK_KEY_0:
      case GDK_KEY_KP_Add: case GDK_KEY_KP_Subtract: case GDK_KEY_KP_0:
        keep_zoom_at_one(static_cast<Host*>(data)->view);
        break;
      default:
        break;
    }
  }
  return FALSE;
}

gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  if ((event->state & GDK_CONTROL_MASK) != 0) keep_zoom_at_one(static_cast<Host*>(data)->view);
  return FALSE;
}

void on_drag_data_received(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData*, guint,
                           guint time, gpointer) {
  gtk_drag_finish(drag, TRUE, FALSE, time);  // accepted and deliberately left unused
}

const char* termination_reason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "ran out of memory";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended by the app";
  }
  return "ended for an unknown reason";
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // the window is closing (close_guard.h)
  auto* host = static_cast<Host*>(data);
  const char* why = termination_reason(reason);
  GtkWindow* window = GTK_WINDOW(host->window);
  if (host->crashes.gave_up()) {
    // The message page's own process ended: nothing is left to restart.
    std::fprintf(stderr, "vorlane: the web process %s again; the page stays stopped\n", why);
    return;
  }
  if (host->title_restore != 0) g_source_remove(host->title_restore);
  host->title_restore = 0;
  if (host->crashes.on_ended(std::chrono::steady_clock::now()) == WebProcessCrashes::Action::GiveUp) {
    std::fprintf(stderr, "vorlane: the web process %s (%zu times within a minute); the page is not reloaded again\n",
                 why, host->crashes.recent());
    gtk_window_set_title(window, title_after_giving_up(host->window_config.title).c_str());
    const std::string page = give_up_page(host->window_config.title, host->crashes.recent(), why);
    const std::string base = std::string(kAppOrigin) + "/";
    webkit_web_view_load_alternate_html(view, page.c_str(), base.c_str(), nullptr);
    return;
  }
  std::fprintf(stderr, "vorlane: the web process %s; reloading the page\n", why);
  gtk_window_set_title(window, title_after_reload(host->window_config.title, host->crashes.recent()).c_str());
  webkit_web_view_reload(view);
  host->title_restore = g_timeout_add_seconds(kReloadNoteSeconds, [](gpointer data) {
    auto* host = static_cast<Host*>(data);
    host->title_restore = 0;
    if (!host->crashes.gave_up()) gtk_window_set_title(GTK_WINDOW(host->window), host->window_config.title.c_str());
    return G_SOURCE_REMOVE;
  }, host);
}

void apply_window_settings(GtkWindow* window, const WindowConfig& config, const RgbaImage& icon) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.inner_width, config.inner_height);
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_accept_focus(window, config.focus);
  gtk_window_set_focus_on_map(window, config.focus);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_NORMAL);  // can maximise and minimise
  if (config.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (config.x && config.y) gtk_window_move(window, *config.x, *config.y);
  if (config.visible_on_all_workspaces) gtk_window_stick(window);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);

  if (icon.width > 0 && icon.pixels.size() == static_cast<size_t>(icon.width * icon.height * 4)) {
    // The pixbuf borrows the pixels, which the host keeps alive until the process ends.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                 icon.width, icon.height, icon.width * 4, nullptr,
                                                 nullptr);
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
  }
}

}  // namespace

std::optional<std::string> run_webview_host(AppContext context, const HostTrace* trace, HostScenes scenes) {
  const WindowConfig* main_window = nullptr;
  for (const WindowConfig& w : context.windows) {
    if (w.create_at_startup) {
      main_window = &w;
      break;
    }
  }
  if (main_window == nullptr) return "the application context has no window to create";

  // Lives until the process ends: the scheme handler and the window icon point into it.
  auto* host = new Host{std::move(context), RequestHandler(AssetSet{}, kAppOrigin), *main_window, trace,
                         nullptr, nullptr, WebProcessCrashes(), 0, nullptr, nullptr, nullptr};
  host->handler = RequestHandler(host->context.assets, kAppOrigin);
  // Every asset decompressed once, off the UI thread, before the page asks (it asks after the toolkit
  // and the web process have started); an answer asked for first makes its own on the UI thread.
  host->bodies = std::make_unique<SharedBodies>(host->context.assets);
  std::thread([host] {
    for (const AssetEntry& entry : host->context.assets.entries()) host->bodies->get(entry);
  }).detach();

  g_set_prgname(host->context.identity.product_name.c_str());
  g_set_application_name(host->context.identity.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return "cannot open the display (GTK could not start)";

  if (scenes.folder) {
    // Without random bytes there is no token, and the routes then take no write at all.
    std::optional<std::string> token = make_scene_token();
    if (!token) std::fprintf(stderr, "vorlane: no random bytes for the scene token; scenes cannot be saved\n");
    host->scene_store = std::make_unique<SceneStore>(*scenes.folder);
    host->scene_routes = std::make_unique<SceneRoutes>(*host->scene_store, kAppOrigin, "localhost",
                                                       token.value_or(""), std::move(scenes.launch));
  }
  trace_step(*host, "gtk");

  WebKitWebContext* web_context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(web_context, kAppScheme, on_scheme_request, host, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
  if (trace != nullptr) {
    g_signal_connect(web_context, "initialize-web-extensions",
                     G_CALLBACK(+[](WebKitWebContext*, gpointer data) { trace_step(*static_cast<Host*>(data), "web-process"); }),
                     host);
  }

  host->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(host->window);
  apply_window_settings(window, host->window_config, host->context.default_icon);
  trace_step(*host, "window");

  host->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(web_context));
  trace_step(*host, "view");
  if (trace != nullptr) g_signal_connect(host->view, "load-changed", G_CALLBACK(on_load_changed), host);
  WebKitSettings* settings = webkit_web_view_get_settings(host->view);
  webkit_settings_set_enable_javascript(settings, host->window_config.javascript);
  if (host->window_config.devtools) {
    webkit_settings_set_enable_developer_extras(settings, *host->window_config.devtools);
  }
  g_signal_connect(host->view, "decide-policy", G_CALLBACK(on_decide_policy), host);
  g_signal_connect(host->view, "notify::zoom-level", G_CALLBACK(on_zoom_changed), host);
  g_signal_connect(host->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   host);
  g_signal_connect(host->window, "key-press-event", G_CALLBACK(on_key_press), host);
  g_signal_connect(host->window, "scroll-event", G_CALLBACK(on_scroll), host);

  if (host->window_config.file_drop_handled_by_shell) {
    gtk_drag_dest_unset(GTK_WIDGET(host->view));
    static const GtkTargetEntry kUriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(host->window, GTK_DEST_DEFAULT_ALL, &kUriList, 1, GDK_ACTION_COPY);
    g_signal_connect(host->window, "drag-data-received", G_CALLBACK(on_drag_data_received), host);
  }

  g_signal_connect(host->window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  guard_window_close(window, host->view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(host->view));

  std::string page = std::string(kAppOrigin) + "/" + host->window_config.page;
  webkit_web_view_load_uri(host->view, page.c_str());
  trace_step(*host, "load");
  if (host->window_config.visible) {
    gtk_widget_show_all(host->window);
    gtk_widget_grab_focus(GTK_WIDGET(host->view));
    if (host->window_config.focus) gtk_window_present(window);
  }
  trace_step(*host, "shown");
  gtk_main();
  return std::nullopt;
}

}  // namespace vorlane
