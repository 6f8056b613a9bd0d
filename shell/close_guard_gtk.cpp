// The window's close request, held while the page is asked (close_guard.h). Two calls reach the
// page: a quick question whether anything is unsaved, which must answer within kAnswerMs, and,
// when it is, a wait for the user's answer to the page's own question, which takes as long as the
// user does. Every close request asks the quick question again, so a page that hangs while its
// question is open is found out by the next click on the close button.
#include "close_guard.h"

#include <optional>
#include <string>

namespace vorlane {
namespace {

// How long the page may take to say whether anything is unsaved; a page that runs its frames
// answers within one of them.
constexpr guint kAnswerMs = 1500;

// 'close' | 'asking' (the page's question is up) | anything else, taken as 'close'.
constexpr const char* kAskScript =
    "(() => { const s = window.cc && window.cc.studio;"
    " return s && typeof s.closeRequested === 'function' ? String(s.closeRequested()) : 'close'; })()";
// The body of an async function: resolves with the user's answer, 'close' or 'stay'.
constexpr const char* kAnswerScript =
    "const s = window.cc && window.cc.studio;"
    " return s && typeof s.closeAnswer === 'function' ? String(await s.closeAnswer()) : 'close';";

struct CloseGuard {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  GCancellable* cancellable = nullptr;  ///< cancelled when the window goes: late answers are dropped
  bool closing = false;             ///< decided: the next close request passes
  bool asking = false;              ///< the quick question is out (late once its timer has run)
  bool awaiting_user = false;       ///< the page's own question is up
  guint answer_timer = 0;
  GtkWidget* not_answering = nullptr;  ///< the native dialog, while it is shown
};

void drop_not_answering(CloseGuard& guard) {
  if (guard.not_answering != nullptr) gtk_widget_destroy(guard.not_answering);
  guard.not_answering = nullptr;
}

/// `end_page`: the web process is ended first, as a hung one would run on for a while after the
/// window has gone.
void close_now(CloseGuard& guard, bool end_page = false) {
  guard.closing = true;
  g_cancellable_cancel(guard.cancellable);  // answers under way, which ending the page delivers, are dropped
  drop_not_answering(guard);
  if (end_page) webkit_web_view_terminate_web_process(guard.view);
  gtk_widget_destroy(GTK_WIDGET(guard.window));  // frees the guard
}

using PageCallFinish = JSCValue* (*)(WebKitWebView*, GAsyncResult*, GError**);

/// The answer of a page call that `finish` ends, as text: empty when the call failed or gave no
/// string, which no caller takes for an answer; none when the window went meanwhile.
std::optional<std::string> page_answer(GObject* view, GAsyncResult* result, PageCallFinish finish) {
  GError* error = nullptr;
  JSCValue* value = finish(WEBKIT_WEB_VIEW(view), result, &error);
  const bool cancelled = error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  std::string text;
  if (value != nullptr && jsc_value_is_string(value)) {
    char* s = jsc_value_to_string(value);
    text = s;
    g_free(s);
  }
  if (value != nullptr) g_object_unref(value);
  if (error != nullptr) g_error_free(error);
  if (cancelled) return std::nullopt;
  return text;
}

void stop_answer_timer(CloseGuard& guard) {
  if (guard.answer_timer != 0) g_source_remove(guard.answer_timer);
  guard.answer_timer = 0;
}

void on_user_answered(GObject* view, GAsyncResult* result, gpointer data) {
  const std::optional<std::string> answer =
      page_answer(view, result, webkit_web_view_call_async_javascript_function_finish);
  if (!answer) return;
  auto& guard = *static_cast<CloseGuard*>(data);
  guard.awaiting_user = false;
  // A page that ended while its question was open is reloaded without the edits; the user said
  // nothing yet, so the window stays and the next close passes at once.
  if (*answer == "close") close_now(guard);
}

void await_user(CloseGuard& guard) {
  if (guard.awaiting_user) return;
  guard.awaiting_user = true;
  webkit_web_view_call_async_javascript_function(guard.view, kAnswerScript, -1, nullptr, nullptr, nullptr,
                                                 guard.cancellable, on_user_answered, &guard);
}

void on_asked(GObject* view, GAsyncResult* result, gpointer data) {
  const std::optional<std::string> answer = page_answer(view, result, webkit_web_view_evaluate_javascript_finish);
  if (!answer) return;
  auto& guard = *static_cast<CloseGuard*>(data);
  guard.asking = false;
  stop_answer_timer(guard);
  drop_not_answering(guard);  // it answered after all
  if (*answer == "asking") {
    await_user(guard);
  } else {
    close_now(guard);  // nothing unsaved, or a page that cannot be asked
  }
}

void show_not_answering(CloseGuard& guard) {
  if (guard.not_answering != nullptr) {
    gtk_window_present(GTK_WINDOW(guard.not_answering));
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(guard.window, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "The page is not answering");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                           "Studio edits that are not saved cannot be saved while it does not "
                                           "answer. Close the window anyway, or wait for the page?");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Wait", GTK_RESPONSE_CANCEL, "_Close anyway", GTK_RESPONSE_ACCEPT,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  const char* window_title = gtk_window_get_title(guard.window);
  const std::string title = std::string(window_title != nullptr ? window_title : "vorlane") + ": not answering";
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
    auto& guard = *static_cast<CloseGuard*>(data);
    if (response == GTK_RESPONSE_ACCEPT) {
      close_now(guard, true);
    } else {
      drop_not_answering(guard);  // the question stays out; a late answer still counts
    }
  }), &guard);
  guard.not_answering = dialog;
  gtk_widget_show_all(dialog);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& guard = *static_cast<CloseGuard*>(data);
  if (guard.closing) return FALSE;
  if (guard.asking) {
    if (guard.answer_timer == 0) show_not_answering(guard);  // it has taken longer than kAnswerMs
    return TRUE;
  }
  guard.asking = true;
  webkit_web_view_evaluate_javascript(guard.view, kAskScript, -1, nullptr, nullptr, guard.cancellable, on_asked,
                                      &guard);
  guard.answer_timer = g_timeout_add(kAnswerMs, [](gpointer data) {
    auto& guard = *static_cast<CloseGuard*>(data);
    guard.answer_timer = 0;
    show_not_answering(guard);
    return G_SOURCE_REMOVE;
  }, &guard);
  return TRUE;
}

// Answers that arrive later find their call cancelled and leave the guard alone.
void on_destroy(GtkWidget*, gpointer data) {
  auto* guard = static_cast<CloseGuard*>(data);
  g_cancellable_cancel(guard->cancellable);
  g_object_unref(guard->cancellable);
  stop_answer_timer(*guard);
  drop_not_answering(*guard);
  delete guard;
}

}  // namespace

void guard_window_close(GtkWindow* window, WebKitWebView* view) {
  auto* guard = new CloseGuard;
  guard->window = window;
  guard->view = view;
  guard->cancellable = g_cancellable_new();
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), guard);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), guard);
}

}  // namespace vorlane
